#pragma once

#include <cstdint>
#include <vector>

namespace tvn::runtime {

// The state of one saved file or one of its generations.
enum class SavedGameFileState : std::uint32_t {
    Missing = 0,      // no such file
    Valid = 1,        // readable, current version, payload checked
    Recovered = 2,    // the main file was missing or damaged and a backup generation was taken
    Damaged = 3,      // present but unreadable, of the wrong kind, truncated, failing its checks
    Unsupported = 4,  // readable but of another version, rules or content; never overwritten
};

// The result of reading a saved file. Only a Valid or Recovered read carries a payload to use.
struct SavedGameRead {
    SavedGameFileState state = SavedGameFileState::Missing;
    std::vector<std::uint8_t> payload;
    std::uint64_t generationNumber = 0;

    friend bool operator==(const SavedGameRead&, const SavedGameRead&) = default;
};

// Whether the read found the current main file whole, with no backup taken.
inline bool isValid(const SavedGameRead& read) {
    return read.state == SavedGameFileState::Valid;
}

// A read that found only a state (a missing, damaged or unsupported file): no payload.
inline SavedGameRead stateOnlyRead(SavedGameFileState state) {
    SavedGameRead read;
    read.state = state;
    return read;
}

}  // namespace tvn::runtime
