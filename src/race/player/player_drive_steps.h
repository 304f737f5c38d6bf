#pragma once

#include <array>
#include <cstdint>

#include "race/player/car_motion_block.h"
#include "race/player/player_motion_steps.h"

// The full-driving half of the player car's step: tyre grip, forces into the world frame,
// rolling resistance and the angular integration.
namespace tvn::motion {

struct TyreGrip {
    std::uint16_t thrust = 0;    // w 0x1BD2A, a
    std::uint16_t lateral = 0;   // w 0x1BD32
    std::uint16_t vertical = 0;  // w 0x1BD34
    std::uint16_t along = 0;     // w 0x1BD36
    std::uint8_t sliding = 0;    // b 0x1BBC1: 128 while sliding
};
struct TyreGripInputs {
    std::uint16_t speedWord = 0;             // w 0x1BD30
    std::uint16_t sideVelocity = 0;          // w 0x1BD2C
    std::array<std::uint16_t, 3> gravity{};  // GX, GY, GZ
    std::uint16_t suspensionWords = 0, w1BD42 = 0, w1BD44 = 0;
    std::uint8_t onGround = 0;  // b 0x1BB7E
};
void applyTyreGrip(const TyreGripInputs& inputs, TyreGrip& grip);

// The force (w 0x1BD32, w 0x1BD34, w 0x1BD36) through selectors s[9] .. s[17] into FX, FY, FZ.
// The selectors must have been checked.
std::array<std::uint16_t, 3> transformForcesToWorld(std::uint16_t a, std::uint16_t b,
                                                    std::uint16_t c,
                                                    const MotionCoefficients& coefficients,
                                                    const MotionSelectors& s);

struct RollingResistanceInputs {
    std::uint8_t onGround = 0;  // b 0x1BB7E
    std::uint16_t w1BD46 = 0;   // the last along force
    std::uint8_t offTrack = 0;
    std::uint8_t thrustBlock = 0;                     // b 0x1BCA2
    std::uint8_t crashCounter = 0;                    // b 0x1BBDF
    std::array<std::uint16_t, 3> carFrameVelocity{};  // w 0x1BD2C, 0x1BD2E, 0x1BD30
    std::uint8_t alongside = 0, leadByte = 0;
    std::array<std::uint16_t, 3> velocity{};  // VX, VY, VZ
};
void applyRollingResistance(const RollingResistanceInputs& inputs,
                            std::array<std::uint16_t, 3>& force);

// Torques from the suspension sources, rates from the torques, and the angle terms the
// position integration turns the car by.
struct AngularMotion {
    std::uint16_t pitchTorque = 0, yawTorque = 0, rollTorque = 0;  // TP, TY, TR
    std::uint16_t pitchRate = 0, yawRate = 0, rollRate = 0;        // RP, RY, RR
    std::array<std::uint16_t, 3> angleTerms{};                     // w 0x1BD3A, 0x1BD3C, 0x1BD3E
};
struct AngularInputs {
    std::uint16_t pitchSource = 0;  // w 0x1BD26
    std::uint16_t rollSource = 0;   // w 0x1BD28
    std::uint16_t along = 0;        // w 0x1BD36
    std::uint8_t onGround = 0;      // b 0x1BB7E
};
// TY is taken as it stands in `motion` (the heading step sets it). The selectors must have been
// checked.
void integrateAngularMotion(const AngularInputs& inputs, const MotionCoefficients& c,
                            const MotionSelectors& s, AngularMotion& motion);

}  // namespace tvn::motion
