/*
 * Adapts readGhostLap to a payload check, with UnsupportedGhostLap as its unsupported case.
 */
#include "records/ghost/ghost_lap_payload_reader.h"

#include "records/ghost/ghost_lap_file.h"

namespace tvn::runtime {

SavedPayloadReader ghostLapPayloadReader() {
    return payloadReaderOf<UnsupportedGhostLap>(readGhostLap);
}

}  // namespace tvn::runtime
