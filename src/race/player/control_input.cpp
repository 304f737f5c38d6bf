#include "race/player/control_input.h"

#include <stdexcept>

#include "common/original_random_generator.h"

namespace tvn {

namespace {

constexpr std::uint32_t kKeyTable = 0xEAD6;
constexpr std::uint32_t kControlKeys = 0x60C88;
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
    state.controlFlags = image.readByte(0x1BB47);
    state.invertedJoystickFlags = image.readByte(0x1B88E);
    state.joystickTicks = image.readByte(0x60C86);
    state.generatorLong = image.readLong(OriginalRandomGenerator::kStateAddress);
    state.generatorByte = image.readByte(OriginalRandomGenerator::kOutputAddress);
    state.steeringByte = image.readByte(0x1BBC6);
    state.fireReleased = image.readByte(0x1BB70);
    state.thrustLatch = image.readByte(0x1BBA8);
    state.boostActive = image.readByte(0x1BB62);
    state.boostFuel = image.readByte(0x1CA20);
    state.boostStepCountdown = image.readByte(0x1BB3D);
    state.thrustWord = image.readWord(0x1BD2A);
    return state;
}

void writeControlInputState(ChipRamImage& image, const ControlInputState& state) {
    image.writeByte(0x1BB47, state.controlFlags);
    image.writeByte(0x1B88E, state.invertedJoystickFlags);
    image.writeByte(0x60C86, state.joystickTicks);
    image.writeLong(OriginalRandomGenerator::kStateAddress, state.generatorLong);
    image.writeByte(OriginalRandomGenerator::kOutputAddress, state.generatorByte);
    image.writeByte(0x1BBC6, state.steeringByte);
    image.writeByte(0x1BB70, state.fireReleased);
    image.writeByte(0x1BBA8, state.thrustLatch);
    image.writeByte(0x1BB62, state.boostActive);
    image.writeByte(0x1CA20, state.boostFuel);
    image.writeByte(0x1BB3D, state.boostStepCountdown);
    image.writeWord(0x1BD2A, state.thrustWord);
}

ControlInputContext readControlInputContext(const ChipRamImage& image, std::uint32_t joystickWord) {
    ControlInputContext context;
    for (std::uint32_t i = 0; i < context.keyTable.size(); ++i) {
        context.keyTable[i] = image.readByte(kKeyTable + i);
    }
    for (std::uint32_t i = 0; i < context.controlKeys.size(); ++i) {
        context.controlKeys[i] = image.readByte(kControlKeys + i);
    }
    context.joystickWord = joystickWord;
    context.speedWord = image.readWord(0x1BD30);
    context.steeringEnable = image.readByte(0x1BB7E);
    context.steeringOverride = image.readByte(0x1BBDF);
    context.thrustBlock = image.readByte(0x1BCA2);
    context.joystickFireBlock = image.readByte(0x5D724);
    context.forwardThrust =
        static_cast<std::uint16_t>((image.readByte(0x1BAFB) << 8) | image.readByte(0x1BAFA));
    context.boostStepReload = image.readByte(0x1BAFE);
    context.paceBorrow = image.readByte(0x1BBCD);
    context.fuelCap = image.readByte(0x1BB95);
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
