/*
 * Fills the coefficient table with fixed-point products of the sines and cosines of pitch, yaw and
 * roll, and of yaw relative to the road. The order matters, because later entries read earlier
 * ones back from the table: 0 and 1 feed 6 to 9, and 6 to 14 feed 20 to 24.
 */
#include "race/player/rotation_matrix.h"

#include "common/wrap.h"

namespace tvn {

void buildRotationMatrix(std::uint16_t pitch, std::uint16_t yaw, std::uint16_t roll,
                         std::uint16_t roadDirection, const QuarterCosineTable& table,
                         MotionCoefficients& c) {
    const std::int16_t sP = sineOfAngle(pitch, table);
    const std::int16_t cP = cosineOfAngle(pitch, table);
    const std::int16_t sY = sineOfAngle(yaw, table);
    const std::int16_t cY = cosineOfAngle(yaw, table);
    const std::int16_t sR = sineOfAngle(roll, table);
    const std::int16_t cR = cosineOfAngle(roll, table);
    // Wrapping keeps the difference a 16-bit angle across zero: yaw 0x0100 and road 0xFF00 give
    // 0x0200.
    const std::uint16_t d = wrap16(yaw - roadDirection);
    const std::int16_t sD = sineOfAngle(d, table);
    const std::int16_t cD = cosineOfAngle(d, table);
    const auto m = [](std::int32_t a, std::int32_t b) {
        return mulQ15(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b));
    };
    // The table stores unsigned words, so they must be read back as signed before being multiplied
    // or negated.
    const auto at = [&](int k) { return std::int32_t{asSigned16(c[k])}; };
    // A sum or difference outside the signed 16-bit range wraps here.
    const auto set = [&](int k, std::int32_t value) { c[k] = wrap16(value); };

    set(0, m(sY, sP));
    set(1, m(sP, cY));
    set(2, m(sY, cP));
    set(3, m(cY, cP));
    set(4, sP);
    set(5, cP);
    set(6, m(at(0), sR));
    set(7, m(at(0), cR));
    set(8, m(sR, at(1)));
    set(9, m(cR, at(1)));
    set(10, m(sY, sR));
    set(11, m(sY, cR));
    set(12, m(cY, sR));
    set(13, m(cY, cR));
    set(14, m(sR, cP));
    set(15, m(cR, cP));
    set(16, sR);
    set(17, cR);
    set(18, -std::int32_t{sR});
    set(20, at(12) - at(7));
    set(21, -at(9) - at(10));
    set(22, at(13) + at(6));
    set(23, at(8) - at(11));
    set(24, -at(14));
    set(26, m(sR, m(sP, sD)));
    set(28, m(sR, m(sP, cD)));
    set(31, m(cR, cD));
    set(33, m(cR, sD));
    set(34, m(cP, sD));
    set(35, m(cP, cD));
}

}  // namespace tvn
