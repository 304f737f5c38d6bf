#pragma once

#include <cstdint>

// Image addresses of the player car that code outside the record field lists uses by name.
namespace tvn::car_address {

inline constexpr std::uint32_t kWorldX = 0x1BCD8;         // long
inline constexpr std::uint32_t kWorldY = 0x1BCDC;         // long
inline constexpr std::uint32_t kWorldZ = 0x1BCE0;         // long
inline constexpr std::uint32_t kPitch = 0x1BCE4;          // word
inline constexpr std::uint32_t kHeading = 0x1BCE6;        // word (yaw)
inline constexpr std::uint32_t kRoll = 0x1BCE8;           // word
inline constexpr std::uint32_t kRoadDirection = 0x1BD5A;  // word
inline constexpr std::uint32_t kCameraHeight = 0x1BD38;   // word
inline constexpr std::uint32_t kAngleByte = 0x1BC45;      // byte
inline constexpr std::uint32_t kHeadingByte = 0x1BC4B;    // byte

// The car motion block: the image range 0x1BCCC .. 0x1BD5D, field by field: its 59 words
// begin at kPitch and its last two words at kRoadDirection.
inline constexpr std::uint32_t kMotionBlock = 0x1BCCC;

// Fields of the race records.
// byte: subtracted (x 256) from a wheel's spring before the impact test
inline constexpr std::uint32_t kSpringBias = 0x1BB01;
inline constexpr std::uint32_t kByte1BB2B = 0x1BB2B;  // byte: suspension working byte
// word: suspension working byte; the opponent's outline x step as a word
inline constexpr std::uint32_t kWord1BB2C = 0x1BB2C;
inline constexpr std::uint32_t kByte1BB2D = 0x1BB2D;    // byte: suspension working byte
inline constexpr std::uint32_t kCollision = 0x1BB46;    // byte: the collision byte
inline constexpr std::uint32_t kImpactCount = 0x1BB56;  // byte
// byte: G[21] XOR G[13] of the heading follow
inline constexpr std::uint32_t kHeadingSign = 0x1BB5D;
inline constexpr std::uint32_t kByte1BB65 = 0x1BB65;     // byte
inline constexpr std::uint32_t kFireReleased = 0x1BB70;  // byte: 0x10 when fire is not held, else 0
inline constexpr std::uint32_t kFullDriving = 0x1BB72;   // byte: non-zero: full driving step
// byte: the hard-landing count of the suspension step
inline constexpr std::uint32_t kHardLandings = 0x1BB7D;
// byte: non-zero while the wheels drive on the ground
inline constexpr std::uint32_t kOnGround = 0x1BB7E;
inline constexpr std::uint32_t kByte1BB9A = 0x1BB9A;         // byte
inline constexpr std::uint32_t kPlayerLateral = 0x1BBA1;     // byte: the player's lateral byte
inline constexpr std::uint32_t kByte1BBA3 = 0x1BBA3;         // byte
inline constexpr std::uint32_t kPitchLimitFlag = 0x1BBAB;    // byte: bit 7: pitch beyond the limit
inline constexpr std::uint32_t kByte1BBBB = 0x1BBBB;         // byte: suspension working byte
inline constexpr std::uint32_t kSliding = 0x1BBC1;           // byte: 128 sliding, 0 gripping
inline constexpr std::uint32_t kHeadingDirection = 0x1BBC6;  // byte: d of the heading follow
inline constexpr std::uint32_t kCrashCounter = 0x1BBDF;      // byte
inline constexpr std::uint32_t kByte1BBE0 = 0x1BBE0;         // byte
// byte: bit 7: the fall side; the crash tilt's direction byte
inline constexpr std::uint32_t kFallSide = 0x1BBE1;
inline constexpr std::uint32_t kByte1BBF9 = 0x1BBF9;       // byte
inline constexpr std::uint32_t kCrashTilt = 0x1BC00;       // word: the crash tilt word
inline constexpr std::uint32_t kWord1BC22 = 0x1BC22;       // word
inline constexpr std::uint32_t kHeadingLowByte = 0x1BC33;  // byte
inline constexpr std::uint32_t kPeakLoad = 0x1BC3A;        // word: the peak wheel load
inline constexpr std::uint32_t kHeadingError = 0x1BC3C;    // word
inline constexpr std::uint32_t kWord1BC40 = 0x1BC40;       // word
inline constexpr std::uint32_t kPitchOffset = 0x1BC42;     // word: -pitch
inline constexpr std::uint32_t kByte1BC4D = 0x1BC4D;       // byte
inline constexpr std::uint32_t kRestHeight = 0x1BC60;      // word
inline constexpr std::uint32_t kDriveWord = 0x1BC62;       // word
inline constexpr std::uint32_t kWheelHeight0 = 0x1BC94;    // long: three longs
inline constexpr std::uint32_t kWheelHeight1 = 0x1BC98;    // long
inline constexpr std::uint32_t kWheelHeight2 = 0x1BC9C;    // long
// long: subtracted from each wheel's compression
inline constexpr std::uint32_t kSuspensionBias = 0x1BCA0;
inline constexpr std::uint32_t kGroundHeight0 = 0x1BCA4;      // long: three longs
inline constexpr std::uint32_t kGroundHeight1 = 0x1BCA8;      // long
inline constexpr std::uint32_t kGroundHeight2 = 0x1BCAC;      // long
inline constexpr std::uint32_t kCompression = 0x1BCB0;        // long: per wheel, l + 4i
inline constexpr std::uint32_t kHeightWord = 0x1BCD0;         // word
inline constexpr std::uint32_t kWord1BCD2 = 0x1BCD2;          // word
inline constexpr std::uint32_t kQuadrantZ = 0x1BCD4;          // long
inline constexpr std::uint32_t kVelocityX = 0x1BCEA;          // word
inline constexpr std::uint32_t kVelocityY = 0x1BCEC;          // word
inline constexpr std::uint32_t kVelocityZ = 0x1BCEE;          // word
inline constexpr std::uint32_t kPitchRate = 0x1BCF0;          // word
inline constexpr std::uint32_t kYawRate = 0x1BCF2;            // word
inline constexpr std::uint32_t kRollRate = 0x1BCF4;           // word
inline constexpr std::uint32_t kForceX = 0x1BCF6;             // word
inline constexpr std::uint32_t kForceY = 0x1BCF8;             // word
inline constexpr std::uint32_t kForceZ = 0x1BCFA;             // word
inline constexpr std::uint32_t kPitchTorque = 0x1BCFC;        // word
inline constexpr std::uint32_t kYawTorque = 0x1BCFE;          // word
inline constexpr std::uint32_t kRollTorque = 0x1BD00;         // word
inline constexpr std::uint32_t kWheelOffset0 = 0x1BD02;       // word: six words
inline constexpr std::uint32_t kWheelOffset1 = 0x1BD04;       // word
inline constexpr std::uint32_t kWheelOffset2 = 0x1BD06;       // word
inline constexpr std::uint32_t kWheelOffset3 = 0x1BD08;       // word
inline constexpr std::uint32_t kWheelOffset4 = 0x1BD0A;       // word
inline constexpr std::uint32_t kWheelOffset5 = 0x1BD0C;       // word
inline constexpr std::uint32_t kGravityX = 0x1BD0E;           // word
inline constexpr std::uint32_t kGravityY = 0x1BD10;           // word
inline constexpr std::uint32_t kGravityZ = 0x1BD12;           // word
inline constexpr std::uint32_t kWheelLoad0 = 0x1BD14;         // word: per wheel, w + 2i
inline constexpr std::uint32_t kWheelLoad1 = 0x1BD16;         // word
inline constexpr std::uint32_t kPreviousLoad = 0x1BD1A;       // word
inline constexpr std::uint32_t kSpring = 0x1BD20;             // word
inline constexpr std::uint32_t kPitchTorqueSource = 0x1BD26;  // word
inline constexpr std::uint32_t kRollTorqueSource = 0x1BD28;   // word
inline constexpr std::uint32_t kThrust = 0x1BD2A;             // word: slip term
inline constexpr std::uint32_t kCarVelocityX = 0x1BD2C;       // word
inline constexpr std::uint32_t kCarVelocityY = 0x1BD2E;       // word
inline constexpr std::uint32_t kSpeed = 0x1BD30;              // word: the speed word
inline constexpr std::uint32_t kSlipX = 0x1BD32;              // word
inline constexpr std::uint32_t kSlipY = 0x1BD34;              // word
inline constexpr std::uint32_t kSlipZ = 0x1BD36;              // word
inline constexpr std::uint32_t kPitchStep = 0x1BD3A;          // word
inline constexpr std::uint32_t kYawStep = 0x1BD3C;            // word
inline constexpr std::uint32_t kRollStep = 0x1BD3E;           // word
// words up to 0x1BD4C: the torque words and the suspension's working words
inline constexpr std::uint32_t kSuspensionWords = 0x1BD40;
inline constexpr std::uint32_t kByte1BD4E = 0x1BD4E;           // byte: suspension working bytes
inline constexpr std::uint32_t kLateralImpulse = 0x1BD54;      // word
inline constexpr std::uint32_t kHeightImpulse = 0x1BD56;       // word
inline constexpr std::uint32_t kSpeedImpulse = 0x1BD58;        // word
inline constexpr std::uint32_t kSpeedMagnitude = 0x1BD5C;      // word
inline constexpr std::uint32_t kRollSine = 0x1C250;            // word: coefficient 16
inline constexpr std::uint32_t kRollCosine = 0x1C252;          // word: coefficient 17
inline constexpr std::uint32_t kLandingCountdown = 0x620B6;    // byte
inline constexpr std::uint32_t kCollisionCountdown = 0x63EE0;  // byte

}  // namespace tvn::car_address
