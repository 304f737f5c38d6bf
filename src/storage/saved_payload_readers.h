#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "storage/payload_state.h"
#include "storage/saved_game_read.h"

namespace tvn::runtime {

// Checks the payload of one envelope kind with that kind's record reader and discards what it
// parsed: Valid, or Unsupported for readable content of another version or identity. Any
// exception it lets out classifies the file as Damaged.
using SavedPayloadReader = std::function<SavedGameFileState(std::span<const std::uint8_t>)>;

// The payload reader of a record format whose decoder throws `Unsupported` for readable content
// of another version or identity: the payloadStateOf of `decode`.
template <class Unsupported, class Decode>
SavedPayloadReader payloadReaderOf(Decode decode) {
    return [decode](std::span<const std::uint8_t> payload) {
        return payloadStateOf<Unsupported>([&] { (void)decode(payload); });
    };
}

// The payload reader of each envelope kind (1 career record, 4 personal-best ghost, 5 Enhanced
// personal best). The record formats register their readers here; the envelope layer only looks
// them up.
class SavedPayloadReaders {
public:
    // Kinds other than 1, 4 and 5: std::invalid_argument "Unknown saved-file kind".
    SavedPayloadReaders& set(std::uint32_t kind, SavedPayloadReader reader);

    // The reader of `kind`; a kind without one is a std::logic_error naming the kind.
    const SavedPayloadReader& readerFor(std::uint32_t kind) const;

private:
    std::array<SavedPayloadReader, 3> readers_;
};

}  // namespace tvn::runtime
