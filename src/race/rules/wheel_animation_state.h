#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn {

// The wheel sprite animation of the current field.
struct WheelAnimationState {
    std::uint8_t speedCarry = 0;       // from b 0x1BBE3
    std::uint8_t phase = 0;            // 0..2, from b 0x1BBDB
    std::uint32_t leftSprite = 0;      // w 0xE7F0 high, w 0xE7F4 low
    std::uint32_t rightSprite = 0;     // w 0xE7F8 high, w 0xE7FC low
    std::uint8_t holdCountdown = 0;    // b 0x616D8, the six-field hold
    std::uint8_t secondCountdown = 0;  // b 0x616DA

    friend bool operator==(const WheelAnimationState&, const WheelAnimationState&) = default;
};

WheelAnimationState readWheelAnimationState(const ChipRamImage& image);

}  // namespace tvn
