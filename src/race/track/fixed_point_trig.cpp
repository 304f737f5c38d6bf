/*
 * Computes sine and cosine from a single quarter-wave table. The low 14 bits of the angle give the
 * place in the quarter, bit 14 the reading direction, and the top bits the sign.
 */
#include "race/track/fixed_point_trig.h"

namespace tvn {

namespace {

constexpr std::uint16_t kQuarterTurn = 0x4000;

// Interpolates the table at j (0..0x4000) and halves the magnitude into 0..32767.
std::int16_t magnitudeAt(std::uint32_t j, const QuarterCosineTable& table) {
    // At j = 0x4000 the index is 256 and the fraction 0, so the guard entry is read but has no
    // weight.
    const std::uint32_t i = j >> 6;
    const std::uint32_t f = j & 63;
    const auto d = static_cast<std::uint16_t>(table[i] - table[i + 1]);
    const auto m = static_cast<std::uint16_t>(table[i] - ((std::uint32_t{d} * f) >> 6));
    return static_cast<std::int16_t>(m >> 1);
}

bool bit(std::uint16_t angle, int n) {
    return ((angle >> n) & 1) != 0;
}

}  // namespace

std::int16_t cosineOfAngle(std::uint16_t angle, const QuarterCosineTable& table) {
    const std::uint32_t q = angle & 0x3FFF;
    const std::uint32_t j = bit(angle, 14) ? kQuarterTurn - q : q;
    const std::int16_t r = magnitudeAt(j, table);
    // Negative in the second and third quarters, where the top two bits differ.
    return bit(angle, 14) == bit(angle, 15) ? r : static_cast<std::int16_t>(-r);
}

std::int16_t sineOfAngle(std::uint16_t angle, const QuarterCosineTable& table) {
    const std::uint32_t q = angle & 0x3FFF;
    // Sine reads the quarter from the opposite end to cosine.
    const std::uint32_t j = bit(angle, 14) ? q : kQuarterTurn - q;
    const std::int16_t r = magnitudeAt(j, table);
    return bit(angle, 15) ? static_cast<std::int16_t>(-r) : r;
}

}  // namespace tvn
