#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn {

// The per-tick control reading's image state, copied out before the step and back after it.
struct ControlInputState {
    std::uint8_t controlFlags = 0;           // b 0x1BB47: the ControlMask bits
    std::uint8_t invertedJoystickFlags = 0;  // b 0x1B88E: written only when the stick was read
    std::uint8_t joystickTicks = 0;          // b 0x60C86
    std::uint32_t generatorLong = 0;         // l 0x625A2
    std::uint8_t generatorByte = 0;          // b 0x625A6
    std::uint8_t steeringByte = 0;           // b 0x1BBC6
    std::uint8_t fireReleased = 0;           // b 0x1BB70
    std::uint8_t thrustLatch = 0;            // b 0x1BBA8: bit 7 keeps the thrust on
    std::uint8_t boostActive = 0;            // b 0x1BB62
    std::uint8_t boostFuel = 0;              // b 0x1CA20: two BCD digits
    std::uint8_t boostStepCountdown = 0;     // b 0x1BB3D
    std::uint16_t thrustWord = 0;            // w 0x1BD2A
};

// What the step only reads.
struct ControlInputContext {
    std::array<std::uint8_t, 128> keyTable{};   // b 0xEAD6 + raw key: 0xB3 while down
    std::array<std::uint8_t, 5> controlKeys{};  // b 0x60C88 .. 0x60C8C: raw key codes
    // Bits 0-15 the joystick data word, bit 23 the fire bit (0 = held), bits 24-31 the top byte.
    std::uint32_t joystickWord = 0;
    std::uint16_t speedWord = 0;         // w 0x1BD30
    std::uint8_t steeringEnable = 0;     // b 0x1BB7E
    std::uint8_t steeringOverride = 0;   // b 0x1BBDF
    std::uint8_t thrustBlock = 0;        // b 0x1BCA2
    std::uint8_t joystickFireBlock = 0;  // b 0x5D724: bit 7 stops Return counting as fire
    std::uint16_t forwardThrust = 0;     // b 0x1BAFB high, b 0x1BAFA low
    std::uint8_t boostStepReload = 0;    // b 0x1BAFE
    std::uint8_t paceBorrow = 0;         // b 0x1BBCD: bit 7 uses no fuel this tick
    std::uint8_t fuelCap = 0;            // b 0x1BB95
};

ControlInputState readControlInputState(const ChipRamImage& image);
void writeControlInputState(ChipRamImage& image, const ControlInputState& state);

// Reads everything but the joystick word, which the scene keeps.
ControlInputContext readControlInputContext(const ChipRamImage& image, std::uint32_t joystickWord);

// The step's result: bits 0-7 are 1 when the joystick was read (the caller then replaces bits
// 24-31 of its joystick word by bits 8-15, the old top byte with bit 7 cleared), bits 16-23 are 1
// when a unit of boost fuel was used and bits 24-31 hold the new fuel.
struct ControlInputResult {
    std::uint32_t value = 0;

    bool joystickRead() const { return (value & 0xFF) != 0; }
    std::uint8_t joystickTopByte() const { return static_cast<std::uint8_t>(value >> 8); }
    bool fuelUsed() const { return ((value >> 16) & 0xFF) != 0; }
    std::uint8_t boostFuel() const { return static_cast<std::uint8_t>(value >> 24); }
};

// One tick of control reading. Fails with std::out_of_range "Control key outside keyboard
// table" before changing anything when a control key code is 0x80 or more.
ControlInputResult readControlInputStep(const ControlInputContext& context,
                                        ControlInputState& state);

}  // namespace tvn
