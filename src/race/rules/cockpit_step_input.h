#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn {

// One damage hole image: 16 records of five words.
using HoleImage = std::array<std::array<std::uint16_t, 5>, 16>;

// Read-only inputs of the cockpit effect steps; fields are named for what they hold.
struct CockpitStepInput {
    std::uint16_t speed = 0, speedMagnitude = 0, engineValue = 0, peakLoad = 0, wheelLoad0 = 0,
                  wheelLoad1 = 0;
    std::uint8_t onGround = 0, engineControl = 0, offTrack = 0, linkMode = 0, crashCounter = 0;
    // Hole image m comes from the long pointer at 0x6A508 + 4m.
    std::array<HoleImage, 4> holeImages{};
};

// Fails with "Hole sprite is outside recovered32x8 asset domain" (std::invalid_argument) at the
// first hole image whose pointer is odd, below 4,096 or above 0x7FF60, or whose header words at
// 0x6A2E0 + 16m and 0x6A2E2 + 16m are not 1 and 7.
CockpitStepInput readCockpitStepInput(const ChipRamImage& image);

}  // namespace tvn
