#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn {

// One damage hole image: 16 records of five words.
using HoleImage = std::array<std::array<std::uint16_t, 5>, 16>;

// Read-only inputs of the cockpit effect steps; fields named by the image address they mirror.
struct CockpitStepInput {
    std::uint16_t w1BD30 = 0, w1BD5C = 0, w1BC34 = 0, w1BC3A = 0, w1BD14 = 0, w1BD16 = 0;
    std::uint8_t b1BB7E = 0, b1BB47 = 0, b1BB9C = 0, b57C3C = 0, b1BBDF = 0;
    // Hole image m comes from the long pointer at 0x6A508 + 4m.
    std::array<HoleImage, 4> holeImages{};
};

// Fails with "Hole sprite is outside recovered32x8 asset domain" (std::invalid_argument) at the
// first hole image whose pointer is odd, below 4,096 or above 0x7FF60, or whose header words at
// 0x6A2E0 + 16m and 0x6A2E2 + 16m are not 1 and 7.
CockpitStepInput readCockpitStepInput(const ChipRamImage& image);

}  // namespace tvn
