/*
 * Advances the wheel and flame animations by one field. The wheel inputs are first read from RAM
 * into a small value, and the step then works only on that, the caller's state and the sprite
 * address table, so it can run without an image. The state carries the phase, the speed remainder
 * and the chosen sprites from one call to the next.
 */
#include "render/layers/wheel_animation.h"

#include <stdexcept>

#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/presentation_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/season_addresses.h"

namespace tvn {

namespace {

namespace ca = cockpit_address;
namespace pa = presentation_address;

constexpr std::uint8_t kFirstSprite = 37;
constexpr std::int16_t kLowestWheel = 126;

// The comparison is signed, so 0xFFFF counts as -1 and therefore as raised.
bool raisedWheel(std::uint16_t y) {
    return static_cast<std::int16_t>(y) < kLowestWheel;
}

}  // namespace

WheelStepInput readWheelStepInput(const ChipRamImage& image) {
    WheelStepInput input;
    input.enable = static_cast<std::int8_t>(image.readByte(season_address::kOpponentMode));
    input.hold = image.readByte(race_address::kPauseWordHigh);
    input.speedStep = image.readByte(car_address::kDriveWord);
    input.direction = static_cast<std::int16_t>(image.readWord(car_address::kSpeed));
    input.leftWheelY = image.readWord(ca::kObjectHeaders + 6);
    input.rightWheelY = image.readWord(ca::kObjectHeaders + 3 * ca::kObjectHeaderBytes + 6);
    return input;
}

WheelStepOutput stepWheelAnimation(const WheelStepInput& input, WheelAnimationState& state,
                                   const std::array<std::uint32_t, kWheelSprites>& addresses) {
    // The countdowns stop at 0 and run even in fields where the wheels stand still, so they come
    // before the early return.
    if (state.holdCountdown != 0) {
        --state.holdCountdown;
    }
    if (state.secondCountdown != 0) {
        --state.secondCountdown;
    }
    // The all-zero output reports nothing shown; the state keeps its phase and its last sprites.
    if (input.enable >= 0 || input.hold != 0) {
        return {};
    }
    if (state.phase > 2) {
        throw std::invalid_argument("Wheel animation phase outside original 0..2 range");
    }
    // The speed adds up in a byte and each overflow turns the wheel one phase: 200 + 100 = 300
    // advances it and keeps 44.
    const unsigned carry = unsigned{state.speedCarry} + input.speedStep;
    state.speedCarry = static_cast<std::uint8_t>(carry);
    if (carry >= 256) {
        // Adding 2 modulo 3 is one step back, without going below zero.
        state.phase = input.direction < 0 ? static_cast<std::uint8_t>((state.phase + 2) % 3)
                                          : static_cast<std::uint8_t>((state.phase + 1) % 3);
    }
    // The right wheel's objects run in reverse: phase 0 gives 37 and 42, phase 2 gives 39 and 40.
    WheelStepOutput output{1, static_cast<std::uint8_t>(kFirstSprite + state.phase),
                           static_cast<std::uint8_t>(42 - state.phase)};
    if (raisedWheel(input.leftWheelY)) {
        output.left = static_cast<std::uint8_t>(43 + state.phase);
    }
    if (raisedWheel(input.rightWheelY)) {
        // Moves 40..42 to 46..48, in the same reversed order.
        output.right = static_cast<std::uint8_t>(output.right + 6);
    }
    // With the phase checked, both indexes lie in 0..11.
    state.leftSprite = addresses[output.left - kFirstSprite];
    state.rightSprite = addresses[output.right - kFirstSprite];
    return output;
}

void advanceFlameFrame(std::uint8_t on, std::uint8_t& frame) {
    // Checked even while the flames are off.
    if (frame > 2) {
        throw std::invalid_argument("Flame frame outside original0..2 range");
    }
    if (on != 0) {
        frame = static_cast<std::uint8_t>((frame + 1) % 3);
    }
}

}  // namespace tvn
