#pragma once

#include <array>
#include <cstdint>

namespace tvn {

// The quarter-wave cosine table of the image: entry k is the cosine of angle 64k as an unsigned
// magnitude (largest at k = 0, zero at k = 256), entry 257 a guard read only at k = 256.
using QuarterCosineTable = std::array<std::uint16_t, 258>;

// Angles are 16-bit words, 0x10000 a full turn. Results are Q15 in -0x7FFF..0x7FFF, exactly as
// the original interpolates its table in 64 steps.
std::int16_t cosineOfAngle(std::uint16_t angle, const QuarterCosineTable& table);
std::int16_t sineOfAngle(std::uint16_t angle, const QuarterCosineTable& table);

// Q15 product: 32-bit product of the sign-extended operands, arithmetic shift right by 15, low
// 16 bits kept (so -32768 x -32768 wraps to -32768).
constexpr std::int16_t mulQ15(std::int16_t a, std::int16_t b) {
    const std::int32_t product = std::int32_t{a} * std::int32_t{b};
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(product >> 15));
}

}  // namespace tvn
