#pragma once

#include <array>
#include <cstdint>

#include "race/player/car_motion_block.h"
#include "race/track/fixed_point_trig.h"

// Building blocks of the player car's per-tick motion, each on plain 16- and 32-bit values with
// the original's wrapping arithmetic: products of sign-extended words in 32 bits, arithmetic
// shifts, low 16 bits kept when a result lands in a word.
namespace tvn::motion {

// The 238/256 factor every increment passes through.
constexpr std::int16_t damp(std::int16_t v) {
    return static_cast<std::int16_t>((std::int32_t{v} * 238) >> 8);
}

// The six offset words w 0x1BD02 .. w 0x1BD0C: wheel i has (lateral[i], along[i]).
struct WheelOffsets {
    std::array<std::uint16_t, 3> lateral{};  // w 0x1BD02, 0x1BD04, 0x1BD06
    std::array<std::uint16_t, 3> along{};    // w 0x1BD08, 0x1BD0A, 0x1BD0C
};
WheelOffsets computeWheelOffsets(const MotionCoefficients& c);

// The three wheel heights l 0x1BC94, 0x1BC98, 0x1BC9C from the height Y, pitch and roll.
std::array<std::uint32_t, 3> computeWheelHeights(std::uint32_t y, std::uint16_t pitch,
                                                 std::uint16_t roll,
                                                 const QuarterCosineTable& table);

// The 22 selector bytes that pick coefficients for the frame transforms.
using MotionSelectors = std::array<std::uint8_t, 22>;

// Fails with std::out_of_range "Motion transform selector outside coefficient block" when any
// selector is 36 or more.
void checkMotionSelectors(const MotionSelectors& s);

// Car-frame velocity rows 0 (w 0x1BD2C) and 2 (w 0x1BD30, the speed word); row 1 is not
// computed. The selectors must have been checked.
struct CarFrameVelocity {
    std::uint16_t row0 = 0;
    std::uint16_t row2 = 0;
};
CarFrameVelocity projectWorldVelocity(std::int16_t vx, std::int16_t vy, std::int16_t vz,
                                      const MotionCoefficients& c, const MotionSelectors& s);

// The speed magnitude w 0x1BD5C and the drive word w 0x1BC62 that the engine sound follows.
struct DriveWords {
    std::uint16_t magnitude = 0;  // w 0x1BD5C
    std::uint16_t drive = 0;      // w 0x1BC62
};
void updateDriveWord(std::uint16_t speedWord, std::uint8_t onGround, DriveWords& words);

// Gravity in the car's frame, GX, GY, GZ (w 0x1BD0E, 0x1BD10, 0x1BD12).
std::array<std::uint16_t, 3> computeGravityInCarFrame(const MotionCoefficients& c);

// One wheel of the suspension, and the state the three wheels share.
struct WheelSpring {
    std::uint32_t compression = 0;   // C, l 0x1BCB0 + 4i
    std::uint16_t load = 0;          // L, w 0x1BD14 + 2i
    std::uint16_t previousLoad = 0;  // P, w 0x1BD1A + 2i
    std::uint16_t spring = 0;        // S, w 0x1BD20 + 2i
    std::uint8_t damage = 0;         // K, b 0x1BB4F + i
};
struct SuspensionShared {
    std::uint16_t peak = 0;         // M, w 0x1BC3A
    std::uint8_t hardLandings = 0;  // N, b 0x1BB7D
    std::uint8_t impacts = 0;       // E, b 0x1BB56
    std::uint8_t impactFlag = 0;    // b 0x1BB54
};
struct WheelSpringInputs {
    std::uint32_t groundHeight = 0;  // l 0x1BCA4 + 4i
    std::uint32_t wheelHeight = 0;   // l 0x1BC94 + 4i
    std::uint32_t rideHeight = 0;    // l 0x1BCA0
    std::uint8_t springBase = 0;     // b 0x1BB01
    std::uint8_t paceBorrow = 0;     // b 0x1BBCD
    std::uint8_t impactLimit = 0;    // b 0x63CE2
};
void stepWheelSpring(const WheelSpringInputs& inputs, WheelSpring& wheel, SuspensionShared& shared);

// The car's pose as integrated each tick.
struct CarPose {
    std::uint32_t x = 0, y = 0, z = 0;                       // l 0x1BCD8, 0x1BCDC, 0x1BCE0
    std::uint16_t pitch = 0, yaw = 0, roll = 0;              // w 0x1BCE4, 0x1BCE6, 0x1BCE8
    std::uint16_t vx = 0, vy = 0, vz = 0;                    // w 0x1BCEA, 0x1BCEC, 0x1BCEE
    std::uint16_t pitchRate = 0, yawRate = 0, rollRate = 0;  // w 0x1BCF0, 0x1BCF2, 0x1BCF4
    std::uint8_t steepFlag = 0;                              // b 0x1BBAB, bit 7
    std::uint16_t negatedPitch = 0;                          // w 0x1BC42
};
struct PoseLimits {
    std::array<std::uint16_t, 4> words{};  // w 0x61AD4, 0x61AD6, 0x61AD8, 0x61ADA
    std::uint8_t fallByte = 0;
    std::uint8_t b1BB9A = 0;
};
// Angle terms a1, a2, a3 (w 0x1BD3A, 0x1BD3C, 0x1BD3E) turn pitch, yaw and roll.
void integratePositionAndAngles(std::uint16_t a1, std::uint16_t a2, std::uint16_t a3,
                                const PoseLimits& limits, CarPose& pose);

}  // namespace tvn::motion
