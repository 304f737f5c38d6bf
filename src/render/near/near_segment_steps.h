#pragma once

#include "race/track/track_records.h"
#include "render/near/near_track_geometry_state.h"

// Per-segment steps of the near track that work on the state alone: the point heights of the
// segment being built and the carry of its last point into point 0 of the next one.
namespace tvn {

// Fills the heights of the lower vertices of the segment in the state head (geometry and
// examinedSegment), marks height steps and hides the points the original leaves out.
void loadPointHeights(const TrackProgressData& track, NearTrackGeometryState& state);

// Raises the upper vertex over lower vertex offset j (even, below 120) to the wall top and puts
// it on the screen: the visibility pass calls it for the wall tops it shows.
void raiseUpperVertex(const TrackProgressData& track, NearTrackGeometryState& state,
                      std::uint32_t offset);

// Moves the four vertices of the segment's last point to point 0 for the next segment.
void carryLastPoint(NearTrackGeometryState& state);

}  // namespace tvn
