#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tvn {

// Where a software object is drawn: pixel position, width in 16-pixel words, height in rows.
struct ObjectPlacement {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;

    friend bool operator==(const ObjectPlacement&, const ObjectPlacement&) = default;
};

inline constexpr std::uint32_t kDamageStripRows = 8;
inline constexpr std::uint32_t kDamageStripColumns = 256;

// The cockpit's software objects as one picture needs them: the 52 placements, the damage strip
// (rows 0..7, columns 32..287 of the current display buffer, as palette indices) and the wheel
// and flame animation bytes.
struct SoftwareObjectFrame {
    std::array<ObjectPlacement, 52> placements{};
    std::array<std::array<std::uint8_t, kDamageStripColumns>, kDamageStripRows> damageStrip{};
    std::uint8_t wheelRotationFrame = 0;  // 0..2
    std::uint8_t flameOn = 0;
    std::uint8_t flameFrame = 0;  // 0..2

    friend bool operator==(const SoftwareObjectFrame&, const SoftwareObjectFrame&) = default;
};

// The placement of software object `object` from its image record.
ObjectPlacement readObjectPlacement(std::span<const std::uint8_t> image, std::uint32_t object);

// std::invalid_argument "Expected512KiB initialized Chip RAM image", "Image word outside
// supplied bytes", "Captured damage framebuffer outside Chip RAM" (display buffer above
// 0x78300).
SoftwareObjectFrame captureSoftwareObjects(std::span<const std::uint8_t> image);

}  // namespace tvn
