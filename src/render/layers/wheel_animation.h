#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/rules/wheel_animation_state.h"
#include "render/layers/wheel_sprite_set.h"

namespace tvn {

// What one field's wheel sprite step reads of the race.
struct WheelStepInput {
    std::int8_t enable = 0;      // b 0x5D724: the wheels turn only while it is negative
    std::uint8_t hold = 0;       // b 0x1BBB9: no turning while set
    std::uint8_t speedStep = 0;  // b 0x1BC62
    std::uint8_t spare = 0;
    std::int16_t direction = 0;     // w 0x1BD30, the speed: negative turns the phase back
    std::uint16_t leftWheelY = 0;   // y word of software object 0
    std::uint16_t rightWheelY = 0;  // y word of software object 3

    friend bool operator==(const WheelStepInput&, const WheelStepInput&) = default;
};

struct WheelStepOutput {
    std::uint8_t shown = 0;
    std::uint8_t left = 0;  // original object 37..48
    std::uint8_t right = 0;

    friend bool operator==(const WheelStepOutput&, const WheelStepOutput&) = default;
};

WheelStepInput readWheelStepInput(const ChipRamImage& image);

// One field of the wheel sprite animation: the countdowns run down, the phase moves on when
// the speed carry overflows, and the state names the two sprites of the phase (the raised set
// for a wheel whose y word is below 126 or negative). std::invalid_argument "Wheel animation
// phase outside original 0..2 range".
WheelStepOutput stepWheelAnimation(const WheelStepInput& input, WheelAnimationState& state,
                                   const std::array<std::uint32_t, kWheelSprites>& addresses);

// The exhaust flames' frame 0 -> 1 -> 2 -> 0 while they are on. std::invalid_argument "Flame
// frame outside original0..2 range".
void advanceFlameFrame(std::uint8_t on, std::uint8_t& frame);

}  // namespace tvn
