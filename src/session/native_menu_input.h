#pragma once

#include <cstdint>

namespace tvn {

// The menu part of one host frame's input: the five ControlMask bits (1 up, 2 down, 4 left,
// 8 right, 0x10 confirm or fire), the direct-choice keys 1 to 4 (bits 0..3) and back.
struct NativeMenuInput {
    std::uint8_t flags = 0;
    std::uint8_t direct = 0;
    std::uint8_t back = 0;

    friend bool operator==(const NativeMenuInput&, const NativeMenuInput&) = default;
};

inline constexpr std::uint8_t kMenuUp = 0x01;
inline constexpr std::uint8_t kMenuDown = 0x02;
inline constexpr std::uint8_t kMenuLeft = 0x04;
inline constexpr std::uint8_t kMenuRight = 0x08;
inline constexpr std::uint8_t kMenuFire = 0x10;
inline constexpr std::uint8_t kMenuButtons = 0x1F;

}  // namespace tvn
