#pragma once

#include <cstdint>
#include <span>

#include "race/track/track_mesh_source.h"
#include "race/track/track_records.h"
#include "records/ghost/ghost_sample.h"

namespace tvn::runtime {

// The moving bridge's state this tick: the 72 geometry bytes at `databaseOffset` of the track's
// geometry database and the first, fourth and seventh word of every mesh section of segments
// 51..55, in section order. Failures (std::invalid_argument): "Ghost bridge geometry outside
// track data" when the database ends before offset + 72, "Ghost bridge snapshot exceeds section
// bound" at a 171st bridge section, "Ghost bridge snapshot has no moving sections" without one.
GhostBridgeRecord captureGhostBridgeSnapshot(const TrackProgressData& track,
                                             std::span<const TrackCrossSection> sections,
                                             std::uint16_t databaseOffset);

}  // namespace tvn::runtime
