#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn {

// The car's motion state, image range 0x1BCCC .. 0x1BD5D field by field in image order.
struct CarMotionBlock {
    std::uint32_t quadrantX = 0;   // l 0x1BCCC
    std::uint16_t heightWord = 0;  // w 0x1BCD0
    std::uint16_t w1BCD2 = 0;
    std::uint32_t quadrantZ = 0;  // l 0x1BCD4
    std::uint32_t worldX = 0;     // l 0x1BCD8
    std::uint32_t worldY = 0;     // l 0x1BCDC
    std::uint32_t worldZ = 0;     // l 0x1BCE0
    // w 0x1BCE4 + 2k: pitch (k = 0), heading (1), roll (2), velocities, rates and the rest.
    std::array<std::uint16_t, 59> words{};
    std::uint16_t roadDirection = 0;  // road direction
    std::uint16_t speedMagnitude = 0;

    friend bool operator==(const CarMotionBlock&, const CarMotionBlock&) = default;
};

// The car's 36 orientation coefficients, w 0x1C230 + 2k.
using MotionCoefficients = std::array<std::uint16_t, 36>;

CarMotionBlock readCarMotionBlock(const ChipRamImage& image);
void writeCarMotionBlock(ChipRamImage& image, const CarMotionBlock& block);

MotionCoefficients readMotionCoefficients(const ChipRamImage& image);
void writeMotionCoefficients(ChipRamImage& image, const MotionCoefficients& coefficients);

}  // namespace tvn
