#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/chip_ram_image.h"
#include "render/far/mountains.h"
#include "render/track/track_mesh.h"

namespace tvn {

// What the pictures of one race draw the track with, built once as the race starts: the
// generated sections with the race start's far limits, the road mesh and its walls, each
// segment's first section flags and the mountains.
struct LiveTrackPresentation {
    TrackMeshSource meshSource;
    TrackMesh mesh;
    std::vector<SidewallQuad> sidewalls;
    std::array<std::uint8_t, 100> firstSectionFlags{};
    MountainSet mountains;
};

// Fails as the section capture, the mesh builders and the mountain reader do.
LiveTrackPresentation buildLiveTrackPresentation(const ChipRamImage& image,
                                                 std::span<const std::uint8_t> payload);

}  // namespace tvn
