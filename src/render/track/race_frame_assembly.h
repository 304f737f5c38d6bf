#pragma once

#include <cstdint>

#include "race/opponent/opponent_view_record.h"
#include "race/track/observer_transform.h"
#include "race/track/observer_transform_builder.h"
#include "race/track/track_records.h"
#include "render/far/mountains.h"
#include "render/near/near_track_frame.h"
#include "render/track/track_draw_list.h"
#include "render/track/track_mesh.h"
#include "render/viewport/render_coordinates.h"

// Assembles one frame's track draw list: far track, horizon and mountains charged to the fill
// budget, the near queue painted, and the opponent car inserted at the depth where it stands.
namespace tvn {

// The pending opponent queue offset as the assembly compares it. The original view keeps the
// original's signed 16-bit reading; a widened view's queue reaches offsets past 32,767, so
// there only the wrapped marks below 0 (0xFFE0 and up, beyond any queue of 2,047 blocks) read
// as negative.
std::int32_t pendingOpponentOffsetOf(std::uint16_t stored, bool widened);

// Whether a painter step ending at queue offset `offset` has reached the pending opponent.
bool opponentOffsetReached(std::int32_t pending, std::uint32_t offset, bool widened);

TrackDrawList paintTrackFrame(const NearTrackFrame& nearFrame, const NearPainterRecord& record,
                              const PolarTables& tables, const TrackMeshSource& mesh,
                              const NearTrackGeometryState& state, const MountainSet& mountains,
                              std::uint16_t paintYaw, const ObserverTransform& transform,
                              const OpponentViewRecord& opponent, bool opponentPresent);

// A copy of the list whose road and wall polygons carry the view-space quads of their
// segments, for the ghost car's depth test.
TrackDrawList attachGhostDepth(const TrackDrawList& list, const TrackProgressData& track,
                               const ObserverCameraWords& camera,
                               const ObserverTransform& transform);

// The same into a list kept between pictures, whose buffers the copy reuses.
void attachGhostDepth(const TrackDrawList& list, const TrackProgressData& track,
                      const ObserverCameraWords& camera, const ObserverTransform& transform,
                      TrackDrawList& into);

}  // namespace tvn
