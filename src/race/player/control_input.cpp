/*
 * Turns one tick of keyboard or joystick input into control flags, steering, thrust and boost.
 * Readers copy a changeable state and a read-only context out of the image, the step works on
 * those copies alone, and the state is then written back. The stick is looked at only when the
 * five control keys give no flag. The thrust latch, boost fuel and boost countdown carry over
 * between ticks, so the state must be stored after each step.
 */
#include "race/player/control_input.h"

#include <stdexcept>

#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/sound_addresses.h"
#include "common/original_random_generator.h"

namespace tvn {

namespace {

constexpr std::uint8_t kKeyDown = 0xB3;
constexpr std::uint8_t kReturnKey = 0x44;
constexpr std::uint16_t kReverseThrust = 0xFF10;

bool bit(std::uint32_t value, unsigned n) {
    return ((value >> n) & 1U) != 0;
}

// Builds flags with bit 0 up, 1 down, 2 left, 3 right and 4 fire. Each key first sets the bit of
// its own index, then the extra effects are added.
std::uint8_t keyboardFlags(const ControlInputContext& context) {
    bool down[5];
    for (int i = 0; i < 5; ++i) {
        down[i] = context.keyTable[context.controlKeys[i]] == kKeyDown;
    }
    std::uint8_t flags = 0;
    for (int i = 0; i < 5; ++i) {
        if (down[i]) {
            flags |= static_cast<std::uint8_t>(1U << i);
        }
    }
    // Fire also accelerates, down also boosts, and key 0 turns up into down.
    if (down[4]) {
        flags |= 0x01;
    }
    if (down[1]) {
        flags |= 0x10;
    }
    if (down[0]) {
        // This has to follow the fire step, which sets the up bit: keys 0 and 4 together give
        // 0x11, then 0x12.
        flags = static_cast<std::uint8_t>((flags & ~0x01U) | 0x02U);
    }
    return flags;
}

// Two-digit BCD minus one.
std::uint8_t bcdDecrement(std::uint8_t value) {
    // A zero low digit borrows from the high one: 0x20 becomes 0x19. Zero itself would give 0xF9,
    // so the caller checks that there is fuel first.
    if ((value & 0x0F) == 0) {
        return static_cast<std::uint8_t>(value - 0x10 + 0x09);
    }
    return static_cast<std::uint8_t>(value - 1);
}

using image_fields::Access;
using image_fields::at;

using S = ControlInputState;
constexpr std::array kStateFields = {
    at<&S::controlFlags>(sound_address::kEngineControl),
    at<&S::invertedJoystickFlags>(input_address::kInvertedJoystickFlags),
    at<&S::joystickTicks>(input_address::kJoystickTicks),
    at<&S::generatorLong>(random_address::kState),
    at<&S::generatorByte>(random_address::kOutput),
    at<&S::steeringByte>(car_address::kHeadingDirection),
    at<&S::fireReleased>(car_address::kFireReleased),
    at<&S::thrustLatch>(input_address::kThrustLatch),
    at<&S::boostActive>(input_address::kBoostActive),
    at<&S::boostFuel>(race_startup_address::kBoostFuel),
    at<&S::boostStepCountdown>(input_address::kBoostStepCountdown),
    at<&S::thrustWord>(car_address::kThrust),
};

// The forward thrust is a word stored low byte first, so it is put together after the list.
using C = ControlInputContext;
constexpr std::array kContextFields = {
    at<&C::keyTable>(input_address::kRawKeyMatrix, Access::ReadOnly),
    at<&C::controlKeys>(input_address::kControlKeys, Access::ReadOnly),
    at<&C::speedWord>(car_address::kSpeed, Access::ReadOnly),
    at<&C::steeringEnable>(car_address::kOnGround, Access::ReadOnly),
    at<&C::steeringOverride>(car_address::kCrashCounter, Access::ReadOnly),
    at<&C::thrustBlock>(cockpit_address::kThrustBlock, Access::ReadOnly),
    at<&C::joystickFireBlock>(season_address::kOpponentMode, Access::ReadOnly),
    at<&C::boostStepReload>(input_address::kBoostStepReload, Access::ReadOnly),
    at<&C::paceBorrow>(race_address::kPaceBorrow, Access::ReadOnly),
    at<&C::fuelCap>(race_startup_address::kFuelCap, Access::ReadOnly),
};

}  // namespace

ControlInputState readControlInputState(const ChipRamImage& image) {
    return image_fields::readRecord(image, kStateFields);
}

void writeControlInputState(ChipRamImage& image, const ControlInputState& state) {
    image_fields::writeFields<S>(image, kStateFields, state);
}

ControlInputContext readControlInputContext(const ChipRamImage& image, std::uint32_t joystickWord) {
    ControlInputContext context = image_fields::readRecord(image, kContextFields);
    context.joystickWord = joystickWord;
    context.forwardThrust =
        static_cast<std::uint16_t>((image.readByte(input_address::kForwardThrustHigh) << 8) |
                                   image.readByte(input_address::kForwardThrustLow));
    return context;
}

ControlInputResult readControlInputStep(const ControlInputContext& context,
                                        ControlInputState& state) {
    // Checked before anything changes, so a throw leaves the state as it was; the lookups in
    // keyboardFlags have no bounds check of their own.
    for (const std::uint8_t key : context.controlKeys) {
        if (key >= context.keyTable.size()) {
            throw std::out_of_range("Control key outside keyboard table");
        }
    }
    stepOriginalRandom(state.generatorLong, state.generatorByte);

    std::uint32_t result = 0;
    std::uint8_t flags = keyboardFlags(context);
    if (flags == 0) {
        ++state.joystickTicks;
        const std::uint32_t topByte = (context.joystickWord >> 24) & 0x7F;
        result |= 1U | (topByte << 8);
        const std::uint32_t w = context.joystickWord & 0xFFFF;
        // Bit 8 is left XOR up, so comparing it with left in bit 9 recovers up; bits 1 and 0 give
        // down in the same way.
        if (bit(w, 9) != bit(w, 8)) {
            flags |= 0x01;
        }
        if (bit(w, 1) != bit(w, 0)) {
            flags |= 0x02;
        }
        if (bit(w, 9)) {
            flags |= 0x04;
        }
        if (bit(w, 1)) {
            flags |= 0x08;
        }
        if (!bit(context.joystickWord, 23)) {
            flags |= 0x10;
        }
        // Stored before the Return key is considered, so fire from Return does not show up in it.
        state.invertedJoystickFlags = static_cast<std::uint8_t>(~flags);
        if (flags == 0 && context.keyTable[kReturnKey] == kKeyDown &&
            (context.joystickFireBlock & 0x80) == 0) {
            flags = 0x10;
        }
    }
    flags &= 0x1F;
    state.controlFlags = flags;

    // With steeringEnable at 0 even the override is ignored. As signed bytes 0xF1 is -15 and 0x0F
    // is 15, and right wins when both directions are set.
    if (context.steeringEnable == 0) {
        state.steeringByte = 0;
    } else if (context.steeringOverride != 0) {
        state.steeringByte = context.steeringOverride;
    } else if ((flags & 0x0C) == 0x04) {
        state.steeringByte = 0xF1;
    } else if ((flags & 0x08) != 0) {
        state.steeringByte = 0x0F;
    } else {
        state.steeringByte = 0;
    }

    const bool fire = (flags & 0x10) != 0;
    state.fireReleased = fire ? 0 : 0x10;

    std::uint16_t thrust = 0;
    const std::uint8_t speedHigh = static_cast<std::uint8_t>(context.speedWord >> 8);
    // Speed words 0x7800 to 0x7FFF get no thrust, and the latch keeps its value meanwhile.
    const bool thrustHeld = speedHigh >= 0x78 && speedHigh <= 0x7F;
    if (!thrustHeld && context.steeringOverride == 0 && context.thrustBlock == 0) {
        const std::uint8_t upDown = flags & 0x03;
        // Up sets the latch, which keeps forward thrust going once neither direction is held. Down
        // clears it, even with up held too.
        if (upDown == 0x01 || (upDown == 0 && (state.thrustLatch & 0x80) != 0)) {
            thrust = context.forwardThrust;
            state.thrustLatch = 0x80;
        } else if ((upDown & 0x02) != 0) {
            thrust = kReverseThrust;
            state.thrustLatch = 0;
        }
    }
    state.boostActive = 0;
    state.thrustWord = thrust;

    if (fire && context.thrustBlock == 0 &&
        ((state.thrustLatch & 0x80) != 0 || (flags & 0x03) != 0) && state.boostFuel != 0) {
        if ((context.paceBorrow & 0x80) == 0) {
            // The countdown wraps from 0 to 0xFF, which sets bit 7 and takes a unit of fuel. A
            // reload of 2 thus uses one unit every third boosted tick.
            --state.boostStepCountdown;
            if ((state.boostStepCountdown & 0x80) != 0) {
                state.boostStepCountdown = context.boostStepReload;
                std::uint8_t fuel = bcdDecrement(state.boostFuel);
                // BCD bytes sort like plain ones, so the cap compares directly: 0x50 drops to
                // 0x49, and a cap of 0x30 then makes it 0x30.
                if (fuel > context.fuelCap) {
                    fuel = context.fuelCap;
                }
                state.boostFuel = fuel;
                result |= (1U << 16) | (std::uint32_t{fuel} << 24);
            }
        }
        // Doubling works in both directions: 0xFF10, or -240, becomes 0xFE20, or -480. It also
        // happens on ticks where paceBorrow saves the fuel.
        state.thrustWord = static_cast<std::uint16_t>(state.thrustWord * 2U);
        state.boostActive = 0x80;
    }
    return ControlInputResult{result};
}

}  // namespace tvn
