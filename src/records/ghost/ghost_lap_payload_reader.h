#pragma once

#include "storage/saved_payload_readers.h"

namespace tvn::runtime {

// The payload check of a personal-best ghost file (kind 4): Valid when readGhostLap reads it,
// Unsupported for an UnsupportedGhostLap; any other failure passes on, which makes the file
// Damaged.
SavedPayloadReader ghostLapPayloadReader();

}  // namespace tvn::runtime
