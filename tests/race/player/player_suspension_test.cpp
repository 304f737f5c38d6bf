/*
 * Checks single suspension steps against results worked out by hand. Each test builds inputs and
 * matching wheel state with inputsFor, hands them to stepSuspension with a response table that is
 * easy to index, and reads the springs, forces and flags left in the state. Two tests keep the
 * wheels on the ground, with positive and then negative differences between them; the last lifts
 * all three wheels and looks at the pitch source.
 */
#include <gtest/gtest.h>

#include <string>

#include "race/player/player_suspension.h"

namespace tvn::motion {
namespace {

// Wraps a signed value to 16 bits so that negative results can be written as such: w(-128) is
// 0xFF80.
constexpr std::uint16_t w(int v) {
    return static_cast<std::uint16_t>(v);
}
constexpr std::uint32_t l(long long v) {
    return static_cast<std::uint32_t>(v);
}

// V[i] = 2i + 1: easy to look up by hand.
std::array<std::uint8_t, 128> responseTable() {
    std::array<std::uint8_t, 128> v{};
    // The last entry is 255, so every value fits a byte and no two are equal. The step indexes by
    // half a magnitude: 18 reads V[9] = 19.
    for (int i = 0; i < 128; ++i) {
        v[i] = static_cast<std::uint8_t>(2 * i + 1);
    }
    return v;
}

// Wheels compressed by the given amounts, each already carrying that load (so s = L) and a
// spring of that size (so no landing counts as hard).
SuspensionInputs inputsFor(std::array<std::int32_t, 3> compression, std::uint8_t springBase,
                           SuspensionState& state) {
    SuspensionInputs inputs;
    inputs.rideHeight = 16;
    inputs.springBase = springBase;
    for (int i = 0; i < 3; ++i) {
        inputs.wheelHeights[i] = 1000;
        // 1016 is the wheel height 1000 plus the ride height 16, so a negative compression leaves
        // the wheel above the ground.
        inputs.groundHeights[i] = l(1016 + compression[i]);
        // Only the top is limited: 6000 becomes 5120, while -100 stays and is stored as 0xFF9C.
        const std::int32_t load = std::min(compression[i], 5120);
        state.wheels[i].previousLoad = w(load);
        state.wheels[i].spring = w(load);
    }
    return inputs;
}

TEST(SuspensionTest, SpreadsTheSpringsOverTheCar) {
    // Springs 2000, 1000, 1200; front 1500, average 1350. a = (1500 - 1200) >> 4 = 18: c = 18,
    // d = V[9] = 19. e = 1000 >> 3 = 125: g = 125, V[62] = 125, h = l = 2375 >> 8 = 9.
    SuspensionState state;
    // Leftovers of an earlier step: the landing count must restart from 0, not add to 7. inputsFor
    // writes only the wheels, so both values reach the step.
    state.shared.peak = 0x1234;
    state.shared.hardLandings = 7;
    const SuspensionInputs inputs = inputsFor({2000, 1000, 1200}, 2, state);
    stepSuspension(inputs, responseTable(), state);
    EXPECT_EQ(state.shared.peak, 0x1200);  // low byte cleared, no impact (t < 1792)
    EXPECT_EQ(state.shared.hardLandings, 0);
    EXPECT_EQ(state.frontSpring, 1500);
    EXPECT_EQ(state.averageSpring, 1350);
    EXPECT_EQ(state.forceWords[0], 47);  // 1350 x 1152 >> 15
    EXPECT_EQ(state.forceWords[1], 47);  // 9 x 1350 x 128 >> 15
    EXPECT_EQ(state.forceWords[2], 94);  // 1350 x 2304 >> 15, a >= 0 keeps the sign
    EXPECT_EQ(state.forceWords[4], 125);
    EXPECT_EQ(state.forceWords[5], 0);
    EXPECT_EQ(state.forceWords[6], 0x8012);
    EXPECT_EQ(state.forceBytes[0], 9);
    EXPECT_EQ(state.forceBytes[2], 9);
    EXPECT_EQ(state.forceBytes[4], 18);
    EXPECT_EQ(state.b1BB1A, 18);
    EXPECT_EQ(state.b1BB1B, 71);  // 2375 mod 256
    EXPECT_EQ(state.b1BB2B, 125);
    EXPECT_EQ(state.b1BB2C, 19);
    EXPECT_EQ(state.b1BB2D, 125);
    EXPECT_EQ(state.b1BBBB, 0x80);
    EXPECT_EQ(state.rollSource, 3000);  // 3 x (2000 - 1000)
    EXPECT_EQ(state.pitchSource, 300);
    // The two bytes of the average, 1350 = 0x0546, ORed together.
    EXPECT_EQ(state.onGround, 0x47);  // 0x05 | 0x46
}

TEST(SuspensionTest, NegativeDifferencesAndLimits) {
    // Springs 1000, 3000, 5120 (the rear load is cut at 5120); front 2000, average 3560.
    // a = (2000 - 6000) >> 4 = -250: c = 250, d = V[125] = 251. e = -2000 >> 3 = -250: g = 250,
    // h = 251 x 251 >> 8 = 246, l = 250 x 251 >> 8 = 245.
    SuspensionState state;
    const SuspensionInputs inputs = inputsFor({1000, 3000, 6000}, 20, state);
    stepSuspension(inputs, responseTable(), state);
    EXPECT_EQ(state.wheels[2].load, 5120);
    EXPECT_EQ(state.wheels[2].compression, 6000U);
    EXPECT_EQ(state.averageSpring, 3560);
    // The shift rounds down, not towards zero: the quotient is about -3407.03 and gives -3408.
    EXPECT_EQ(state.forceWords[0], w(-3408));  // -111,641,600 >> 15
    EXPECT_EQ(state.forceWords[1], 3420);      // 112,097,280 >> 15
    EXPECT_EQ(state.forceWords[2], w(-3477));  // -113,920,000 >> 15
    EXPECT_EQ(state.forceWords[4], w(-250));
    // 0x8000 plus a: 32768 - 250 = 32518. The high byte is expected again in b1BBBB.
    EXPECT_EQ(state.forceWords[6], 0x7F06);
    EXPECT_EQ(state.forceBytes[0], 245);
    EXPECT_EQ(state.forceBytes[2], 246);
    EXPECT_EQ(state.forceBytes[4], 250);
    EXPECT_EQ(state.b1BB1B, 30);  // 62,750 mod 256
    EXPECT_EQ(state.b1BB2D, 251);
    EXPECT_EQ(state.b1BBBB, 0x7F);
    EXPECT_EQ(state.rollSource, w(-4096));  // 3 x -2000, magnitude cut at 4096
    EXPECT_EQ(state.pitchSource, w(-3120));
    EXPECT_EQ(state.onGround, 0xED);  // 0x0D | 0xE8
}

TEST(SuspensionTest, NoseDropsInTheAir) {
    struct Case {
        std::string name;
        std::uint16_t pitch;
        std::uint8_t track;
        std::uint16_t pitchRate;
        std::uint8_t crash;
        std::uint16_t pitchSource;
    };
    // The last three rows repeat the pitch and track of the first, which give -128, so a 0 there
    // comes from the pitch rate or the crash counter alone.
    const Case cases[] = {
        {"level below 4096", 0x0100, 0, 0, 0, w(-128)},
        {"nose up from 4096", 0x1000, 0, 0, 0, w(-256)},
        {"nose down on track 4", 0x8100, 4, 0, 0, w(-8)},
        {"nose down on track 7", 0x8100, 7, 0, 0, w(-128)},
        {"nose down elsewhere", 0x8100, 2, 0, 0, 0},
        {"falling pitch rate", 0x0100, 0, 0x8000, 0, 0},
        {"slightly falling pitch rate", 0x0100, 0, 0xFF10, 0, w(-128)},
        {"crashing", 0x0100, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SuspensionState state;
        SuspensionInputs inputs = inputsFor({-100, -100, -100}, 0, state);
        // inputsFor stored the negative load in both fields; zeroing them starts the wheels
        // unloaded and with no spring.
        for (auto& wheel : state.wheels) {
            wheel.previousLoad = 0;
            wheel.spring = 0;
        }
        inputs.pitch = c.pitch;
        inputs.originalTrack = c.track;
        inputs.pitchRate = c.pitchRate;
        inputs.crashCounter = c.crash;
        stepSuspension(inputs, responseTable(), state);
        EXPECT_EQ(state.averageSpring, 0) << c.name;
        EXPECT_EQ(state.onGround, 0) << c.name;
        EXPECT_EQ(state.wheels[0].load, w(-100)) << c.name;
        EXPECT_EQ(state.pitchSource, c.pitchSource) << c.name;
    }
}

}  // namespace
}  // namespace tvn::motion
