#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "race/track/track_records.h"
#include "render/near/near_track_frame.h"

// The near queue: one block of outline edges per point of the near track, filled segment by
// segment as the frame is built, under the frame's fill budget.
namespace tvn {

// Lower vertex offset j of the segment being built; the visibility pass raises the wall top
// over it.
using NearRaiseCallback = std::function<void(std::uint32_t lowerVertexOffset)>;

// The first queue offset that is not used: 1,504 in the original view (blocks 1..46), else
// every block but block 0.
std::uint16_t nearQueueCapacity(const NearTrackFrame& frame);

// Fill limit of the frame's view.
std::uint16_t nearFillLimitOf(const NearTrackFrame& frame);

// Appends the blocks of the segment just built.
void queueSegment(NearTrackGeometryState& state, NearTrackFrame& frame, bool first);

// Decides which wall tops of the segment just built are shown, raising them through `raise`.
void runVisibilityPass(NearTrackGeometryState& state, std::uint8_t linkFlags, NearTrackFrame& frame,
                       const NearRaiseCallback& raise);

// The four boundary ray edges, into slots 0..3 of block 1.
void queueBoundaryRays(const NearTrackGeometryState& state,
                       const std::array<NearBoundaryRay, 4>& rays, NearTrackFrame& frame);

// The edge between vertex offsets a and b, empty when either vertex is hidden.
void queueEdge(NearTrackFrame& frame, std::uint32_t offset, const NearTrackGeometryState& state,
               std::uint32_t a, std::uint32_t b);

// Stores a slot at a queue offset, charging its area to the fill budget; once the budget is
// spent the slot is stored empty.
void storeQueueSlot(NearTrackFrame& frame, std::uint32_t offset, NearPolygonSlot slot);

// Records the queue offset at which the opponent car is to be painted.
void markOpponentOffset(NearTrackFrame& frame);

}  // namespace tvn
