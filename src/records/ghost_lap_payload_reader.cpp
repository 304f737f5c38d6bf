#include "records/ghost_lap_payload_reader.h"

#include "records/ghost_lap_file.h"
#include "storage/saved_file_envelope.h"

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

void registerRecordPayloadReaders(SavedPayloadReaders& readers) {
    readers.set(kGhostFileKind, ghostLapPayloadReader());
}

}  // namespace tvn::runtime
