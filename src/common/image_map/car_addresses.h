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

// The car motion block: the image range 0x1BCCC .. 0x1BD5D, field by field.
inline constexpr std::uint32_t kMotionBlock = 0x1BCCC;
inline constexpr std::uint32_t kMotionBlockWords = 0x1BCE4;  // 59 words up to 0x1BD5A
inline constexpr std::uint32_t kMotionBlockTail = 0x1BD5A;   // the last two words

}  // namespace tvn::car_address
