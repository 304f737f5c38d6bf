#pragma once

#include <array>
#include <cstdint>

#include "race/player/player_motion_steps.h"

namespace tvn::motion {

// The three-wheel suspension's state across one step (front left, front right, rear).
struct SuspensionState {
    std::array<WheelSpring, 3> wheels{};
    SuspensionShared shared;
    std::uint16_t frontSpring = 0;              // w 0x1BBF6: average of the two front springs
    std::uint16_t averageSpring = 0;            // w 0x1BD38
    std::array<std::uint16_t, 7> forceWords{};  // w 0x1BD40 .. w 0x1BD4C
    std::array<std::uint8_t, 6> forceBytes{};   // b 0x1BD4E .. b 0x1BD53 (0, 2, 4 written)
    std::uint8_t b1BB1A = 0, b1BB1B = 0, b1BB2B = 0, b1BB2C = 0, b1BB2D = 0, b1BBBB = 0;
    std::uint16_t rollSource = 0;   // w 0x1BD28
    std::uint16_t pitchSource = 0;  // w 0x1BD26
    std::uint8_t onGround = 0;      // b 0x1BB7E
};

struct SuspensionInputs {
    std::array<std::uint32_t, 3> groundHeights{};  // l 0x1BCA4, 0x1BCA8, 0x1BCAC
    std::array<std::uint32_t, 3> wheelHeights{};   // l 0x1BC94, 0x1BC98, 0x1BC9C
    std::uint32_t rideHeight = 0;                  // l 0x1BCA0
    std::uint8_t springBase = 0;                   // b 0x1BB01
    std::uint8_t paceBorrow = 0;                   // b 0x1BBCD
    std::uint8_t impactLimit = 0;                  // b 0x63CE2
    std::uint8_t crashCounter = 0;                 // b 0x1BBDF
    std::uint8_t originalTrack = 0;                // 0..7
    std::uint16_t pitch = 0;                       // w 0x1BCE4
    std::uint16_t pitchRate = 0;                   // w 0x1BCF0
};

// Springs, the forces they spread over the car, the torque sources, the ground flag and the
// nose drop in the air. `responseTable` is the 128-byte table at b 0x1EECA.
void stepSuspension(const SuspensionInputs& inputs,
                    const std::array<std::uint8_t, 128>& responseTable, SuspensionState& state);

}  // namespace tvn::motion
