/*
 * Judges a payload by parsing it and dropping the result; UnsupportedGhostLap becomes a state,
 * while other exceptions pass through to the reader's caller.
 */
#include "records/ghost_lap_payload_reader.h"

#include "records/ghost_lap_file.h"

namespace tvn::runtime {

SavedPayloadReader ghostLapPayloadReader() {
    return [](std::span<const std::uint8_t> payload) {
        try {
            (void)readGhostLap(payload);
        } catch (const UnsupportedGhostLap&) {
            return SavedGameFileState::Unsupported;
        }
        return SavedGameFileState::Valid;
    };
}

}  // namespace tvn::runtime
