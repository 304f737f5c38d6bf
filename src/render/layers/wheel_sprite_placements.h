#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "render/layers/wheel_sprite_set.h"

namespace tvn {

// Where a wheel sprite shows in the 320 x 200 picture and how many of its rows.
struct WheelSpritePlacement {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t height = 0;

    friend bool operator==(const WheelSpritePlacement&, const WheelSpritePlacement&) = default;
};

using WheelSpritePlacements = std::array<WheelSpritePlacement, kWheelSprites>;

// From each sprite's position and control words (lines relative to the sprites' vertical
// origin), taking the lines from the wheel travel words instead while byte 0x69F41 is set.
// std::invalid_argument "Expected 512 KiB initialized Chip RAM image", "Wheel sprite word
// outside local assets", "Original wheel sprites use independent two-plane mode" (attach bit
// set), "Wheel sprite header exceeds immutable source rows".
WheelSpritePlacements readWheelSpritePlacements(const WheelSpriteSet& sprites,
                                                std::span<const std::uint8_t> image);

}  // namespace tvn
