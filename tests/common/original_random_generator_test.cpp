#include "common/original_random_generator.h"

#include <gtest/gtest.h>

#include <array>

namespace tvn {
namespace {

struct StepCase {
    std::uint32_t state;
    int steps;
    std::uint32_t stateAfter;
    std::uint8_t output;
};

class RandomGeneratorRule : public testing::TestWithParam<StepCase> {};

// Worked from the rule s' = s x 1,664,525 + 1,013,904,223 mod 2^32, output = s' >> 24:
// from 0 the first step gives 0x3C6EF35F (output 0x3C), the second 0x47502932 (0x47), the third
// 0xD1CCF6E9 (0xD1).
TEST_P(RandomGeneratorRule, AdvancesTheStateLongAndOutputsItsTopByte) {
    const StepCase& c = GetParam();
    OriginalRandomGenerator generator(c.state, 0xEE);
    std::uint8_t last = 0;
    for (int i = 0; i < c.steps; ++i) {
        last = generator.step();
    }
    EXPECT_EQ(generator.state(), c.stateAfter);
    EXPECT_EQ(generator.output(), c.output);
    EXPECT_EQ(last, c.output);
}

INSTANTIATE_TEST_SUITE_P(Steps, RandomGeneratorRule,
                         testing::Values(StepCase{0, 1, 0x3C6EF35F, 0x3C},
                                         StepCase{0, 2, 0x47502932, 0x47},
                                         StepCase{0, 3, 0xD1CCF6E9, 0xD1},
                                         // The skill step's 258 draws.
                                         StepCase{0, 258, 0xC56B1632, 0xC5},
                                         StepCase{0x12345678, 258, 0x9A122B6A, 0x9A}));

TEST(RandomGenerator, StepsTheImageStateAndLeavesItsNeighboursAlone) {
    ChipRamImage image;
    image.writeByte(0x625A1, 0x11);
    image.writeByte(0x625A7, 0x22);
    image.writeLong(0x625A2, 0);
    image.writeByte(0x625A6, 0x99);
    EXPECT_EQ(stepOriginalRandom(image), 0x3C);
    EXPECT_EQ(image.readLong(0x625A2), 0x3C6EF35Fu);
    EXPECT_EQ(image.readByte(0x625A6), 0x3C);
    EXPECT_EQ(image.readByte(0x625A1), 0x11);
    EXPECT_EQ(image.readByte(0x625A7), 0x22);
}

TEST(RandomGenerator, StepsTheTwoFieldsOfAHostRecordAlike) {
    std::uint32_t stateLong = 0x3C6EF35F;
    std::uint8_t output = 0;
    EXPECT_EQ(stepOriginalRandom(stateLong, output), 0x47);
    EXPECT_EQ(stateLong, 0x47502932u);
    EXPECT_EQ(output, 0x47);
}

// The league record's encoder steps until each byte comes up and allows 32,767 steps a byte;
// the rule keeps every byte within 5,561 steps from any state (measured once over the whole
// cycle). A few states spread over the cycle must keep to that bound.
TEST(RandomGenerator, DrawsEveryByteWithinItsLongestWait) {
    for (std::uint32_t seed = 0; seed < 16; ++seed) {
        OriginalRandomGenerator generator(seed * 0x10000001u + 0x9D, 0);
        std::array<bool, 256> seen{};
        int missing = 256;
        std::uint32_t steps = 0;
        while (missing > 0 && steps < OriginalRandomGenerator::kLongestWait) {
            const std::uint8_t output = generator.step();
            ++steps;
            if (!seen[output]) {
                seen[output] = true;
                --missing;
            }
        }
        EXPECT_EQ(missing, 0) << "seed " << seed;
    }
}

}  // namespace
}  // namespace tvn
