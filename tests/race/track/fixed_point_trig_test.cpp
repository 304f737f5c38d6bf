#include "race/track/fixed_point_trig.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "fixtures/synthetic_trig_tables.h"
#include "race/support/hand_cosine_table.h"

namespace tvn {
namespace {

struct AngleCase {
    std::uint16_t angle;
    std::int16_t cosine;
    std::int16_t sine;
};

class OriginalTrigonometry : public testing::TestWithParam<AngleCase> {};

// Worked from the hand table: T[i] = (256 - i) x 256 for i >= 1, T[0] = 65,535.
// 0x1050 = 4,176: i = 65, f = 16: T[65] - ((256 x 16) >> 6) = 48,896 - 64 = 48,832, halved 24,416.
// 0x4000 - 0x1050 = 12,208: i = 190, f = 48: 16,896 - 192 = 16,704, halved 8,352.
// 0x0020: i = 0, f = 32, d = 255: 65,535 - ((255 x 32) >> 6 = 127) = 65,408, halved 32,704.
// Entries with f = 0 read T[i] alone.
TEST_P(OriginalTrigonometry, InterpolatesTheQuarterTableWithTheOriginalSigns) {
    const AngleCase& c = GetParam();
    const QuarterCosineTable table = test::handCosineTable();
    EXPECT_EQ(cosineOfAngle(c.angle, table), c.cosine);
    EXPECT_EQ(sineOfAngle(c.angle, table), c.sine);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, OriginalTrigonometry,
    testing::Values(
        // 0: the cosine reads T[0] alone; the sine reads entries 256 and 257 (f = 0).
        AngleCase{0x0000, 32767, 0},
        AngleCase{0x4000, 0, 32767},    // cos: j = 0x4000 gives T[256] = 0, negated to 0
        AngleCase{0x8000, -32767, 0},   // bits 14 and 15 differ: the cosine is negated
        AngleCase{0xC000, 0, -32767},   // bit 15 set: the sine is negated
        AngleCase{0x0020, 32704, 64},   // sin: j = 0x3FE0: i = 255, f = 32: 256 - 128, halved
        AngleCase{0x0040, 32640, 128},  // f = 0 reads T[1] = 65,280 alone; sin T[255] = 256
        AngleCase{0x1050, 24416, 8352}, AngleCase{0x5050, -8352, 24416},  // second quadrant
        AngleCase{0x9050, -24416, -8352},                                 // third
        AngleCase{0xD050, 8352, -24416}),                                 // fourth
    [](const testing::TestParamInfo<AngleCase>& info) {
        char name[16];
        std::snprintf(name, sizeof name, "Angle%04X", info.param.angle);
        return std::string(name);
    });

TEST(OriginalTrigonometry, TakesTheTableDifferenceAsAnUnsignedWord) {
    // A rising step, T[2] = 100 below T[3] = 200: d = (100 - 200) mod 65,536 = 65,436, so at
    // j = 160 (i = 2, f = 32) m = (100 - ((65,436 x 32) >> 6 = 32,718)) mod 65,536 = 32,918,
    // halved 16,459.
    QuarterCosineTable table = test::handCosineTable();
    table[2] = 100;
    table[3] = 200;
    EXPECT_EQ(cosineOfAngle(160, table), 16459);
}

TEST(OriginalTrigonometry, GivesTheSyntheticTableItsDefiningValues) {
    // round(65,535 x cos(pi / 4)) = 46,340, halved 23,170; at a quarter turn the table is 0.
    const auto table = fixtures::syntheticQuarterCosine();
    EXPECT_EQ(table[0], 65535);
    EXPECT_EQ(table[128], 46340);
    EXPECT_EQ(table[256], 0);
    EXPECT_EQ(cosineOfAngle(0x2000, table), 23170);
    EXPECT_EQ(sineOfAngle(0x2000, table), 23170);
    EXPECT_EQ(sineOfAngle(0, table), 0);
    EXPECT_EQ(cosineOfAngle(0, table), 32767);
}

struct ProductCase {
    std::int16_t a;
    std::int16_t b;
    std::int16_t product;
};

class Q15Product : public testing::TestWithParam<ProductCase> {};

TEST_P(Q15Product, ShiftsThe32BitProductArithmeticallyAndKeepsSixteenBits) {
    const ProductCase& c = GetParam();
    EXPECT_EQ(mulQ15(c.a, c.b), c.product) << c.a << " x " << c.b;
}

INSTANTIATE_TEST_SUITE_P(
    Products, Q15Product,
    testing::Values(ProductCase{-32768, -32768, -32768},  // 0x40000000 >> 15 = 0x8000 wraps
                    ProductCase{-1, 1, -1},               // rounds towards minus infinity
                    ProductCase{3, -5, -1}, ProductCase{100, 200, 0},  // 20,000 >> 15
                    ProductCase{16384, 16384, 8192},
                    ProductCase{32767, 32767, 32766},    // 1,073,676,289 >> 15
                    ProductCase{-32768, 32767, -32767},  // exactly -32,767 x 32,768
                    ProductCase{-8192, 32767, -8192}));  // -268,427,264 >> 15 = -8,191.75

}  // namespace
}  // namespace tvn
