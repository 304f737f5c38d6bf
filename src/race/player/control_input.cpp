#include "race/player/control_input.h"

#include <stdexcept>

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
        flags = static_cast<std::uint8_t>((flags & ~0x01U) | 0x02U);
    }
    return flags;
}

// Two-digit BCD minus one.
std::uint8_t bcdDecrement(std::uint8_t value) {
    if ((value & 0x0F) == 0) {
        return static_cast<std::uint8_t>(value - 0x10 + 0x09);
    }
    return static_cast<std::uint8_t>(value - 1);
}

}  // namespace

ControlInputState readControlInputState(const ChipRamImage& image) {
    ControlInputState state;
    state.controlFlags = image.readByte(sound_address::kEngineControl);
    state.invertedJoystickFlags = image.readByte(input_address::kByte1B88E);
    state.joystickTicks = image.readByte(input_address::kByte60C86);
    state.generatorLong = image.readLong(random_address::kState);
    state.generatorByte = image.readByte(random_address::kOutput);
    state.steeringByte = image.readByte(car_address::kHeadingDirection);
    state.fireReleased = image.readByte(car_address::kByte1BB70);
    state.thrustLatch = image.readByte(input_address::kThrustLatch);
    state.boostActive = image.readByte(input_address::kByte1BB62);
    state.boostFuel = image.readByte(race_startup_address::kBoostFuel);
    state.boostStepCountdown = image.readByte(input_address::kByte1BB3D);
    state.thrustWord = image.readWord(car_address::kThrust);
    return state;
}

void writeControlInputState(ChipRamImage& image, const ControlInputState& state) {
    image.writeByte(sound_address::kEngineControl, state.controlFlags);
    image.writeByte(input_address::kByte1B88E, state.invertedJoystickFlags);
    image.writeByte(input_address::kByte60C86, state.joystickTicks);
    image.writeLong(random_address::kState, state.generatorLong);
    image.writeByte(random_address::kOutput, state.generatorByte);
    image.writeByte(car_address::kHeadingDirection, state.steeringByte);
    image.writeByte(car_address::kByte1BB70, state.fireReleased);
    image.writeByte(input_address::kThrustLatch, state.thrustLatch);
    image.writeByte(input_address::kByte1BB62, state.boostActive);
    image.writeByte(race_startup_address::kBoostFuel, state.boostFuel);
    image.writeByte(input_address::kByte1BB3D, state.boostStepCountdown);
    image.writeWord(car_address::kThrust, state.thrustWord);
}

ControlInputContext readControlInputContext(const ChipRamImage& image, std::uint32_t joystickWord) {
    ControlInputContext context;
    for (std::uint32_t i = 0; i < context.keyTable.size(); ++i) {
        context.keyTable[i] = image.readByte(input_address::kRawKeyMatrix + i);
    }
    for (std::uint32_t i = 0; i < context.controlKeys.size(); ++i) {
        context.controlKeys[i] = image.readByte(input_address::kControlKeys + i);
    }
    context.joystickWord = joystickWord;
    context.speedWord = image.readWord(car_address::kSpeed);
    context.steeringEnable = image.readByte(car_address::kOnGround);
    context.steeringOverride = image.readByte(car_address::kCrashCounter);
    context.thrustBlock = image.readByte(cockpit_address::kByte1BCA2);
    context.joystickFireBlock = image.readByte(season_address::kOpponentMode);
    context.forwardThrust =
        static_cast<std::uint16_t>((image.readByte(input_address::kByte1BAFB) << 8) |
                                   image.readByte(input_address::kByte1BAFA));
    context.boostStepReload = image.readByte(input_address::kByte1BAFE);
    context.paceBorrow = image.readByte(race_address::kPlayerControl);
    context.fuelCap = image.readByte(race_startup_address::kFuelCap);
    return context;
}

ControlInputResult readControlInputStep(const ControlInputContext& context,
                                        ControlInputState& state) {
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
        state.invertedJoystickFlags = static_cast<std::uint8_t>(~flags);
        if (flags == 0 && context.keyTable[kReturnKey] == kKeyDown &&
            (context.joystickFireBlock & 0x80) == 0) {
            flags = 0x10;
        }
    }
    flags &= 0x1F;
    state.controlFlags = flags;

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
    const bool thrustHeld = speedHigh >= 0x78 && speedHigh <= 0x7F;
    if (!thrustHeld && context.steeringOverride == 0 && context.thrustBlock == 0) {
        const std::uint8_t upDown = flags & 0x03;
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
            --state.boostStepCountdown;
            if ((state.boostStepCountdown & 0x80) != 0) {
                state.boostStepCountdown = context.boostStepReload;
                std::uint8_t fuel = bcdDecrement(state.boostFuel);
                if (fuel > context.fuelCap) {
                    fuel = context.fuelCap;
                }
                state.boostFuel = fuel;
                result |= (1U << 16) | (std::uint32_t{fuel} << 24);
            }
        }
        state.thrustWord = static_cast<std::uint16_t>(state.thrustWord * 2U);
        state.boostActive = 0x80;
    }
    return ControlInputResult{result};
}

}  // namespace tvn
