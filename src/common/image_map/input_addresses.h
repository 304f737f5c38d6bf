#pragma once

#include <cstdint>

// Image addresses of the control input: the raw-key matrix and the control reading's work bytes,
// each named once.
namespace tvn::input_address {

inline constexpr std::uint32_t kRawKeyMatrix = 0xEAD6;  // one byte per Amiga raw key
inline constexpr std::uint32_t kRawKeyMatrixBytes = 128;

// byte: the raw-key matrix entry of the pause key (0xB3 while held)
inline constexpr std::uint32_t kPauseKey = 0xEAEF;
// byte: the raw-key matrix entry of Esc (0xB3 while held)
inline constexpr std::uint32_t kQuitKey = 0xEB1B;
// byte: ~control flags, written only when the joystick was read
inline constexpr std::uint32_t kInvertedJoystickFlags = 0x1B88E;
// byte: low byte of the thrust word for up
inline constexpr std::uint32_t kForwardThrustLow = 0x1BAFA;
// byte: high byte of the thrust word for up
inline constexpr std::uint32_t kForwardThrustHigh = 0x1BAFB;
// byte: reload of the boost step countdown
inline constexpr std::uint32_t kBoostStepReload = 0x1BAFE;
// byte: ticks until the next unit of boost fuel is used
inline constexpr std::uint32_t kBoostStepCountdown = 0x1BB3D;
inline constexpr std::uint32_t kBoostActive = 0x1BB62;  // byte: 0x80 while boost doubles the thrust
inline constexpr std::uint32_t kThrustLatch = 0x1BBA8;  // byte

// Reused address: in a race, +1 on every tick the joystick was read; while the original save
// menu codes its transfer block, the coder's running index, carried from byte to byte and from
// half to half.
inline constexpr std::uint32_t kJoystickTicks = 0x60C86;  // byte
inline constexpr std::uint32_t kCodingIndex = 0x60C86;    // byte

inline constexpr std::uint32_t kControlKeys = 0x60C88;  // byte

}  // namespace tvn::input_address
