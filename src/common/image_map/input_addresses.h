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
inline constexpr std::uint32_t kByte1B88E = 0x1B88E;    // byte: control input work byte
inline constexpr std::uint32_t kByte1BAFA = 0x1BAFA;    // byte
inline constexpr std::uint32_t kByte1BAFB = 0x1BAFB;    // byte
inline constexpr std::uint32_t kByte1BAFE = 0x1BAFE;    // byte
inline constexpr std::uint32_t kByte1BB3D = 0x1BB3D;    // byte
inline constexpr std::uint32_t kByte1BB62 = 0x1BB62;    // byte
inline constexpr std::uint32_t kThrustLatch = 0x1BBA8;  // byte
inline constexpr std::uint32_t kByte60C86 = 0x60C86;    // byte
inline constexpr std::uint32_t kControlKeys = 0x60C88;  // byte

}  // namespace tvn::input_address
