/*
 * Checks how stepWheelBounce turns each wheel's load into a sprite position. The load picks a
 * table entry, the entry's drop plus 1 is taken from wheelBase, the result is held within
 * 151..185, and 50 less than that is the wheel word. Bounce bits in CockpitEffectsState put a
 * wheel at its lowest position for one tick and shift out from call to call, so the tests that
 * step repeatedly keep one state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "race/rules/wheel_bounce.h"

namespace tvn {
namespace {

// A table whose entry k gives the drop v >> 11 = k / 8.
QuarterCosineTable dropTable() {
    QuarterCosineTable table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        // The low 11 bits are filled with ones to show that they do not affect the drop, and the
        // limit of 31 keeps the shifted value within 16 bits.
        table[k] = static_cast<std::uint16_t>((std::min<std::size_t>(k / 8, 31) << 11) | 0x7FF);
    }
    return table;
}

struct BounceCase {
    std::string name;
    std::uint16_t load;
    std::uint8_t base;
    std::uint16_t sprite;  // the wheel word written back
};

class WheelBounceCases : public testing::TestWithParam<BounceCase> {};

// Load 0: a = 256, entry 255 - 32 = 223, drop 27.
TEST_P(WheelBounceCases, PlaceBothWheelsFromTheirLoads) {
    const BounceCase& c = GetParam();
    CockpitStepInput input;
    input.wheelLoad0 = c.load;
    input.wheelLoad1 = c.load;
    CockpitEffectsState state;
    state.wheelBase = c.base;
    stepWheelBounce(input, dropTable(), state);
    EXPECT_EQ(state.wheelWordH, c.sprite) << "left";
    EXPECT_EQ(state.wheelWordE, c.sprite) << "right";
    EXPECT_EQ(state.wheelSpriteFlag, 128);
}

// The table index is 255 - (load + 256) / 8, held within 0..255: load 744 gives 255 - 125 = 130.
// 0x7FFF + 256 is negative as a signed 16-bit value, so it lands on entry 255 and not on 0.
INSTANTIATE_TEST_SUITE_P(
    WheelBounce, WheelBounceCases,
    testing::Values(BounceCase{"Between", 0, 200, 122},          // 200 - 27 - 1 = 172
                    BounceCase{"HighestKept", 0, 179, 101},      // 151
                    BounceCase{"RaisedToHighest", 0, 178, 101},  // 150 -> 151
                    BounceCase{"LowestKept", 0, 213, 135},       // 185
                    BounceCase{"LimitedToLowest", 0, 214, 135},  // 186 -> 185
                    BounceCase{"WrapsBelowZero", 0, 10, 135},    // -18 mod 256 = 238 -> 185
                    BounceCase{"MiddleLoad", 744, 200, 133},     // a 1000, entry 130, drop 16
                    BounceCase{"NegativeLoadFromEntry255", 0xFF00, 200, 118},  // drop 31
                    BounceCase{"HeavyLoadFromEntry0", 5000, 170, 119},         // drop 0
                    BounceCase{"SumWrapsNegative", 0x7FFF, 200, 118}),         // entry 255
    [](const testing::TestParamInfo<BounceCase>& info) { return info.param.name; });

// Bit 7 drops the left wheel and bit 6 the right. Each tick shifts the byte left by two, so 0x90
// becomes 0x40 and then 0.
TEST(WheelBounce, BounceBitsDropEachWheelOnceThenShiftOut) {
    CockpitStepInput input;  // load 0: 170 - 27 - 1 = 142 -> 151 -> sprite 101
    CockpitEffectsState state;
    state.wheelBase = 170;
    state.wheelBounceBits =
        0x90;  // the left wheel now; bit 4 reaches the right wheel's bit next tick
    const QuarterCosineTable table = dropTable();
    const std::uint16_t down = 135;
    const std::uint16_t normal = 101;
    const std::pair<std::uint16_t, std::uint16_t> expected[] = {
        {down, normal}, {normal, down}, {normal, normal}};
    const std::uint8_t bitsAfter[] = {0x40, 0x00, 0x00};
    for (int tick = 0; tick < 3; ++tick) {
        stepWheelBounce(input, table, state);
        EXPECT_EQ(state.wheelWordH, expected[tick].first) << "tick " << tick;
        EXPECT_EQ(state.wheelWordE, expected[tick].second) << "tick " << tick;
        EXPECT_EQ(state.wheelBounceBits, bitsAfter[tick]) << "tick " << tick;
    }
}

TEST(WheelBounce, EachWheelReadsItsOwnLoad) {
    CockpitStepInput input;
    input.wheelLoad0 = 0;     // drop 27: 200 - 28 = 172
    input.wheelLoad1 = 5000;  // drop 0: 200 - 1 = 199 -> 185
    CockpitEffectsState state;
    state.wheelBase = 200;
    // Both bits are set, so the first step shows 135 for both wheels whatever their loads.
    state.wheelBounceBits = 0xC0;
    stepWheelBounce(input, dropTable(), state);
    EXPECT_EQ(state.wheelWordH, 135);
    EXPECT_EQ(state.wheelWordE, 135);
    EXPECT_EQ(state.wheelBounceBits, 0);
    stepWheelBounce(input, dropTable(), state);
    EXPECT_EQ(state.wheelWordH, 122);
    // This 135 comes from the limit at 185, no longer from a bounce bit.
    EXPECT_EQ(state.wheelWordE, 135);
}

}  // namespace
}  // namespace tvn
