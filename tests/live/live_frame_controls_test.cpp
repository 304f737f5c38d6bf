/*
 * Checks how LiveFrameControls turns frames of uneven length into ticks of 0.12 seconds.
 * beginFrame takes the held bits, the quit input and the frame's seconds, and returns how many
 * ticks are due. For a due tick the caller reads nextTickMask or quitFlag, then calls endTick so
 * that input already seen is dropped.
 */
#include <gtest/gtest.h>

#include <limits>

#include "live/live_frame_controls.h"

namespace tvn {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(LiveFrameControlsTest, BitsOfFramesWithoutATickReachTheNextTick) {
    LiveFrameControls controls;
    // The sums 0.05 and 0.10 stay below 0.12; the third frame reaches 0.15, which gives one tick
    // and leaves 0.03.
    EXPECT_EQ(controls.beginFrame(kControlLeft, 0, 0.05), 0U);
    EXPECT_EQ(controls.beginFrame(kControlFire | 0xE0, 0, 0.05), 0U);  // bits above 4 dropped
    ASSERT_EQ(controls.beginFrame(0, 0, 0.05), 1U);
    EXPECT_EQ(controls.nextTickMask(kOriginalDrivingControls), kControlLeft | kControlFire);
    controls.endTick();
    // Consumed by that tick: the next tick sees only what is held.
    ASSERT_EQ(controls.beginFrame(kControlRight, 0, 0.12), 1U);
    EXPECT_EQ(controls.nextTickMask(kOriginalDrivingControls), kControlRight);
}

TEST(LiveFrameControlsTest, ModernUpCountsOnlyWhileHeld) {
    for (const std::int32_t scheme : {kOriginalDrivingControls, kModernDrivingControls}) {
        LiveFrameControls controls;
        controls.beginFrame(kControlUp | kControlLeft, 0, kFrame);
        ASSERT_EQ(controls.beginFrame(0, 0, 0.12), 1U);
        const ControlMask expected =
            scheme == kModernDrivingControls ? kControlLeft : kControlUp | kControlLeft;
        EXPECT_EQ(controls.nextTickMask(scheme), expected) << scheme;

        // No endTick ran since the last frame, yet left is gone from the mask in both schemes.
        ASSERT_EQ(controls.beginFrame(kControlUp, 0, 0.12), 1U);
        EXPECT_EQ(controls.nextTickMask(scheme), kControlUp) << scheme;
    }
}

TEST(LiveFrameControlsTest, LaterTicksOfAFrameSeeOnlyTheHeldBits) {
    LiveFrameControls controls;
    controls.beginFrame(kControlFire, 0, 0.01);
    // 0.01 + 0.24 = 0.25 seconds hold two ticks and leave 0.01.
    ASSERT_EQ(controls.beginFrame(kControlDown, 0, 0.24), 2U);
    EXPECT_EQ(controls.nextTickMask(0), kControlDown | kControlFire);
    controls.endTick();
    EXPECT_EQ(controls.nextTickMask(0), kControlDown);
}

TEST(LiveFrameControlsTest, ResolvesConflictsAcrossFrames) {
    LiveFrameControls controls;
    controls.beginFrame(kControlUp | kControlLeft, 0, 0.01);
    ASSERT_EQ(controls.beginFrame(kControlDown | kControlRight, 0, 0.12), 1U);
    // Left and right cancel out, while down wins over the earlier up.
    EXPECT_EQ(controls.nextTickMask(0), kControlDown);
}

TEST(LiveFrameControlsTest, PadBackLatchesUntilATickHasSeenIt) {
    LiveFrameControls controls;
    controls.beginFrame(0, 1, kFrame);  // Back tapped in a frame without a tick
    EXPECT_EQ(controls.quitFlag(), 1);
    ASSERT_EQ(controls.beginFrame(0, 0, 0.12), 1U);
    EXPECT_EQ(controls.quitFlag(), 1);
    controls.endTick();
    EXPECT_EQ(controls.quitFlag(), 0);

    // Held through a frame of two ticks: both see it.
    ASSERT_EQ(controls.beginFrame(0, 1, 0.24), 2U);
    EXPECT_EQ(controls.quitFlag(), 1);
    controls.endTick();
    EXPECT_EQ(controls.quitFlag(), 1);
}

TEST(LiveFrameControlsTest, CarriesTheRemainderAndRefusesBadTimes) {
    LiveFrameControls controls;
    for (int frame = 0; frame < 7; ++frame) {
        EXPECT_EQ(controls.beginFrame(0, 0, kFrame), 0U);
    }
    // Seven frames make 0.1167 seconds, too little for a tick; the eighth reaches 0.1333 and
    // leaves 0.0133.
    EXPECT_EQ(controls.beginFrame(0, 0, kFrame), 1U);
    EXPECT_THROW(controls.beginFrame(0, 0, std::numeric_limits<double>::quiet_NaN()),
                 std::invalid_argument);
    // The refused NaN has not touched the remainder.
    EXPECT_NEAR(controls.remainder(), 8.0 / 60.0 - 0.12, 1e-9);
}

}  // namespace
}  // namespace tvn
