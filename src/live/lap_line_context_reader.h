#pragma once

#include <cstdint>

#include "race/track/track_records.h"
#include "records/lap/lap_line_context.h"

namespace tvn {

// Where the start/finish line of the loaded track lies: between the cells of the segment before
// the start segment and of the start segment. The line can be placed only between two plain
// straight segments of one heading whose cells are neighbours along that heading; otherwise the
// context is not usable (all zero when the segments themselves are not there).
runtime::LapLineContext readLapLineContext(const TrackProgressData& track,
                                           std::uint8_t startSegment);

}  // namespace tvn
