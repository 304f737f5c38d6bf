#pragma once

#include <cstdint>

#include "render/near/near_edge_slot.h"
#include "render/near/near_track_frame.h"
#include "render/near/near_track_geometry_state.h"
#include "render/track/track_mesh.h"

// Small far-track scenes: a straight road ahead of an observer whose near track has just ended.
namespace tvn::render_test {

// A straight road running away along +z: segment s fills cell (0, s), `sectionsPerSegment`
// sections per segment at z 0, 512, 1,024 and 1,536 of the cell, road edges at x 896 and
// 1,152, flat. The first section of every segment carries a cross line (flag bit 0).
TrackMeshSource straightRoad(std::uint8_t segments, std::uint8_t sectionsPerSegment = 4,
                             std::uint8_t farLimit = 0x78);

// The observer at the middle of the road in cell (0, 0), eye word 1,024, heading straight
// along +z, level; the near track has covered segments 0..2 and queued blocks 1..9. Its last
// point sits at the bottom of the view, 2 ahead and 1 to either side, walls not raised.
struct FarScene {
    NearTrackGeometryState state;
    NearTrackFrame frame;
};

FarScene farScene(const NearViewPadding& view, std::uint16_t queueEnd = 320);

inline constexpr NearViewPadding kOriginal{};
inline constexpr NearViewPadding kUltrawide{304, 16, 56};

}  // namespace tvn::render_test
