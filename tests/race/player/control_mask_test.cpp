/*
 * Checks how keyboard and gamepad state become one control mask, and how frame times become whole
 * game ticks. The mask tests feed keys, pad and scheme to drivingControlMask through a parameter
 * table, then try combinedControlMask and resolveControlConflicts directly. The timing tests call
 * quantiseLiveElapsedTime with a remainder that the caller owns and the function updates in place,
 * so time short of a tick passes from one call to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fixtures/thrown_message.h"
#include "live/live_elapsed_time.h"
#include "race/player/control_mask.h"

namespace tvn {
namespace {

// The expected masks read as bits: up 1, down 2, left 4, right 8, fire 16. The keys are listed in
// that same order. Down wins over up, while left with right cancels to 0, so all five keys
// together give 2 + 16 = 18.
struct MaskCase {
    std::string name;
    DrivingKeys keys;
    PadState pad;
    // Scheme 0 reads the stick's vertical axis and ignores the triggers; scheme 1 does the
    // reverse. Scheme 2 does neither, yet button 0x1000 still fires there.
    std::int32_t scheme;
    ControlMask expected;
};

// Limits are exclusive: a trigger counts from 31 and a stick axis from 7850 either way, so 30 and
// 7849 give nothing.
PadState pad(std::int16_t x, std::int16_t y, std::uint8_t left, std::uint8_t right,
             std::uint16_t buttons, std::uint8_t connected = 1) {
    return PadState{connected, x, y, left, right, buttons};
}

class DrivingControlMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(DrivingControlMaskTest, GivesTheExpectedMask) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(drivingControlMask(c.keys, c.pad, c.scheme), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrivingControlMaskTest,
    testing::Values(
        MaskCase{"UpAndDownGiveDown", {true, true, false, false, false}, {}, 0, 2},
        MaskCase{"LeftAndRightCancel", {false, false, true, true, false}, {}, 0, 0},
        MaskCase{"EverythingGivesDownAndFire", {true, true, true, true, true}, {}, 0, 18},
        MaskCase{"RightTriggerAboveThresholdIsUpWhenModern", {}, pad(0, 0, 0, 31, 0), 1, 1},
        MaskCase{"RightTriggerAtThresholdIsNothing", {}, pad(0, 0, 0, 30, 0), 1, 0},
        MaskCase{"LeftTriggerIsDownWhenModern", {}, pad(0, 0, 31, 0, 0), 1, 2},
        MaskCase{"TriggersIgnoredWhenOriginal", {}, pad(0, 0, 255, 255, 0), 0, 0},
        MaskCase{"StickUpAboveDeadZone", {}, pad(0, 7850, 0, 0, 0), 0, 1},
        MaskCase{"StickUpAtDeadZone", {}, pad(0, 7849, 0, 0, 0), 0, 0},
        MaskCase{"StickDownBelowDeadZone", {}, pad(0, -7850, 0, 0, 0), 0, 2},
        MaskCase{"StickUpIgnoredWhenModern", {}, pad(0, 32767, 0, 0, 0x0001), 1, 0},
        MaskCase{"StickSteersUnderBothSchemes", {}, pad(-7850, 0, 0, 0, 0), 1, 4},
        MaskCase{"StickRightAtDeadZoneIsNothing", {}, pad(7849, 0, 0, 0, 0), 0, 0},
        MaskCase{"DpadGivesDirections", {}, pad(0, 0, 0, 0, 0x0001 | 0x0008), 0, 9},
        MaskCase{"DpadLeftWhenModern", {}, pad(0, 0, 0, 0, 0x0004), 1, 4},
        MaskCase{"ButtonAIsFire", {}, pad(0, 0, 0, 0, 0x1000), 0, 16},
        MaskCase{"RightShoulderIsFire", {}, pad(0, 0, 0, 0, 0x0200), 1, 16},
        MaskCase{"PadLeftAndKeyRightCancel",
                 {false, false, false, true, false},
                 pad(-30000, 0, 0, 0, 0),
                 0,
                 0},
        MaskCase{"DisconnectedPadIsIgnored",
                 {false, false, true, false, false},
                 pad(30000, 30000, 255, 255, 0xFFFF, 0),
                 0,
                 4},
        MaskCase{
            "OtherSchemeEnablesNeitherStickNorTriggers", {}, pad(0, 30000, 0, 255, 0x1000), 2, 16}),
    [](const testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

TEST(ControlMaskTest, CombinedMaskEnablesStickAndTriggers) {
    EXPECT_EQ(combinedControlMask({}, pad(0, 7850, 0, 0, 0)), 1U);
    EXPECT_EQ(combinedControlMask({}, pad(0, 0, 0, 31, 0)), 1U);
    // Left trigger gives down and right trigger gives up; pulled together they meet the same rule
    // as the keys, and down wins.
    EXPECT_EQ(combinedControlMask({}, pad(0, 0, 31, 31, 0)), 2U);
}

TEST(ControlMaskTest, ResolvesConflicts) {
    EXPECT_EQ(resolveControlConflicts(15), 2U);
    EXPECT_EQ(resolveControlConflicts(31), 18U);
    EXPECT_EQ(resolveControlConflicts(5), 5U);
    EXPECT_EQ(resolveControlConflicts(1), 1U);
    EXPECT_EQ(resolveControlConflicts(12 | 16), 16U);
    // Bits above fire are dropped too, so a full word leaves 16 + 2.
    EXPECT_EQ(resolveControlConflicts(0xFFFFFFFF), 18U);
}

TEST(LiveElapsedTimeTest, OneExactTickLeavesNoRemainder) {
    double remainder = 0.0;
    EXPECT_EQ(quantiseLiveElapsedTime(remainder, 0.12), 1U);
    EXPECT_EQ(remainder, 0.0);
}

TEST(LiveElapsedTimeTest, LessThanATickIsCarried) {
    double remainder = 0.0;
    EXPECT_EQ(quantiseLiveElapsedTime(remainder, 0.1199), 0U);
    EXPECT_DOUBLE_EQ(remainder, 0.1199);
}

TEST(LiveElapsedTimeTest, SixtyHertzFramesTickOnTheEighthFrame) {
    // Seven frames add up to about 0.1167, under the 0.12 tick; the eighth makes 0.1333, which
    // leaves about 0.0133.
    double remainder = 0.0;
    for (int frame = 1; frame <= 7; ++frame) {
        EXPECT_EQ(quantiseLiveElapsedTime(remainder, 1.0 / 60.0), 0U) << "frame " << frame;
    }
    EXPECT_EQ(quantiseLiveElapsedTime(remainder, 1.0 / 60.0), 1U);
    EXPECT_NEAR(remainder, 8.0 / 60.0 - 0.12, 1e-9);
}

TEST(LiveElapsedTimeTest, LongFramesCountAtMostEightTicks) {
    // 5.05 would hold 42 whole ticks with about 0.01 over. The unchanged 0.05 shows that the frame
    // counts as 8 x 0.12 = 0.96 and the excess is dropped, not carried.
    double remainder = 0.05;
    EXPECT_EQ(quantiseLiveElapsedTime(remainder, 5.0), 8U);
    EXPECT_NEAR(remainder, 0.05, 1e-9);
}

TEST(LiveElapsedTimeTest, RefusesTimesThatAreNotFiniteOrNegative) {
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -0.001}) {
        double remainder = 0.07;
        EXPECT_EQ(fixtures::invalidArgumentOf([&] { quantiseLiveElapsedTime(remainder, bad); }),
                  "Live elapsed time must be finite and nonnegative")
            << bad;
        // A refused time must leave the carried remainder exactly as it was.
        EXPECT_EQ(remainder, 0.07);
    }
}

// -0.0 compares equal to 0.0, so a check for negatives that looked at the sign bit would refuse
// it.
TEST(LiveElapsedTimeTest, NegativeZeroAddsNothing) {
    double remainder = 0.07;
    EXPECT_EQ(quantiseLiveElapsedTime(remainder, -0.0), 0U);
    EXPECT_EQ(remainder, 0.07);
}

}  // namespace
}  // namespace tvn
