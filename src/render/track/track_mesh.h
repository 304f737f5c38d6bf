#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/chip_ram_image.h"
#include "race/track/track_mesh_source.h"
#include "render/track/track_face_colours.h"
#include "render/viewport/render_coordinates.h"

// The loaded track as double-precision geometry: one quad of road per generated cross-section,
// and the vertical side walls under both road edges. Built once per race (every tick on the
// moving-bridge track, whose sections move).
namespace tvn {

// Face i joins section i to section (i + 1) mod count and takes the segment and flags of the
// section it runs towards; the last face closes the loop.
struct TrackMeshFace {
    std::uint32_t a = 0, b = 0, c = 0, d = 0;
    std::uint8_t segment = 0;
    std::uint8_t sectionFlags = 0;

    friend bool operator==(const TrackMeshFace&, const TrackMeshFace&) = default;
};

struct TrackMesh {
    std::vector<RenderPoint> vertices;  // 2i: first edge of section i, 2i + 1: second edge
    std::vector<TrackMeshFace> faces;
};

// A wall quad: the road edge s -> r, then its foot at height 16.0 under r and under s.
struct SidewallQuad {
    std::array<RenderPoint, 4> corners{};
    std::uint8_t segment = 0;
    std::uint8_t paletteIndex = 0;

    friend bool operator==(const SidewallQuad&, const SidewallQuad&) = default;
};

// The side walls' palette: {b 0x691B3, b 0x691B2, 0} of the start-of-race image.
TrackSidePalette sidewallPaletteOf(const ChipRamImage& image);

TrackMesh buildTrackMesh(const TrackMeshSource& source);

// Two quads per face in face order, the first-edge quad first.
std::vector<SidewallQuad> buildSidewallMesh(const TrackMesh& mesh, const TrackSidePalette& palette);

}  // namespace tvn
