#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/track/track_mesh_source.h"

// What the pictures of a race take of the loaded track besides its sections: the far limits
// and each segment's first section flags.
namespace tvn {

// The 100 far-limit bytes of the loaded track (image 0x65E70).
std::array<std::uint8_t, 100> readFarLimits(const ChipRamImage& image);

// Per segment, the flag byte of its first section in stream order; 0 for a segment without one.
std::array<std::uint8_t, 100> firstSectionFlags(const TrackMeshSource& source);

}  // namespace tvn
