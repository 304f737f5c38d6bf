#include "race/player/rotation_matrix.h"

#include <gtest/gtest.h>

#include "race/support/hand_cosine_table.h"

namespace tvn {
namespace {

struct RotationCase {
    const char* name;
    std::uint16_t pitch, yaw, roll, roadDirection;
    // Expected c[k] for the written k, as signed values.
    std::array<std::int16_t, 36> expected;
};

constexpr std::int16_t kKept = 0x5A5A;  // the prefilled value of the unwritten coefficients

class RotationMatrix : public testing::TestWithParam<RotationCase> {};

TEST_P(RotationMatrix, WritesTheOrientationCoefficientsInQ15) {
    const RotationCase& c = GetParam();
    MotionCoefficients coefficients;
    coefficients.fill(static_cast<std::uint16_t>(kKept));
    buildRotationMatrix(c.pitch, c.yaw, c.roll, c.roadDirection, test::handCosineTable(),
                        coefficients);
    for (int k = 0; k < 36; ++k) {
        EXPECT_EQ(static_cast<std::int16_t>(coefficients[k]), c.expected[k]) << "c[" << k << "]";
    }
}

// From the hand table, at angles with no interpolation fraction:
// sin / cos of 0x1000 are 8,192 / 24,576, of 0x2000 16,384 / 16,384, of 0x4000 32,767 / 0.
// Case 1: sP 8,192, cP 24,576, sY 0, cY 32,767, sR 32,767, cR 0, D = 0x1000: sD 8,192, cD 24,576.
// Case 2: pitch 0xF000 (sP -8,192, cP 24,576), yaw 0x9000 (sY -8,192, cY -24,576), roll 0x2000
// (16,384 both), D = 0 (sD 0, cD 32,767). c[28] = m(16,384, m(-8,192, 32,767) = -8,192) = -4,096:
// -8,191.75 rounds down.
INSTANTIATE_TEST_SUITE_P(
    Angles, RotationMatrix,
    testing::Values(RotationCase{"PitchedAndRolledOnAQuarter",
                                 0x1000,
                                 0x0000,
                                 0x4000,
                                 0xF000,
                                 {0,      8191,  0,     24575, 8192, 24576, 0,      0,     8190,
                                  0,      0,     0,     32766, 0,    24575, 0,      32767, 0,
                                  -32767, kKept, 32766, 0,     0,    8190,  -24575, kKept, 2047,
                                  kKept,  6143,  kKept, kKept, 0,    kKept, 0,      6144,  18432}},
                    RotationCase{
                        "NegativeAngles",
                        0xF000,
                        0x9000,
                        0x2000,
                        0x9000,
                        {2048,   6144,  -6144,  -18432, -8192,  24576, 1024,   1024,  3072,
                         3072,   -4096, -4096,  -12288, -12288, 12288, 12288,  16384, 16384,
                         -16384, kKept, -13312, 1024,   -11264, 7168,  -12288, kKept, 0,
                         kKept,  -4096, kKept,  kKept,  16383,  kKept, 0,      0,     24575}}),
    [](const testing::TestParamInfo<RotationCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tvn
