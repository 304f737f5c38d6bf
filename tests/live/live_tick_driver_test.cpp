/*
 * Checks what advanceLiveTick does with the two stored frames and when it refuses to run. The
 * fixture begins a race, which fills both slots with start frames; an ordinary tick then pushes
 * out the older frame. A tick that restarts or quits the race leaves two equal frames instead, and
 * once the race is over a call returns false and changes neither frames, tick count nor image.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "live/live_session.h"
#include "race/player/control_mask.h"
#include "race/support/race_ready_image.h"

namespace tvn {
namespace {

class LiveTickDriver : public testing::Test {
protected:
    LiveTickDriver() {
        session_.beginLiveScene(test::raceReadyImage(), test::syntheticGamePayload(), L"");
    }

    const PresentationFrame& older() const { return session_.presentationFrames()[0]; }
    const PresentationFrame& newer() const { return session_.presentationFrames()[1]; }

    LiveSession session_;
};

TEST_F(LiveTickDriver, KeepsTheTwoNewestFramesOldestFirst) {
    ASSERT_TRUE(session_.advanceLiveTick(kControlUp, 0, 0));
    EXPECT_EQ(older().timeMicros, -120'000) << "a start frame";
    EXPECT_EQ(newer().tick, 0u);
    ASSERT_TRUE(session_.advanceLiveTick(kControlLeft, 0, 0));
    EXPECT_EQ(older().tick, 0u);
    EXPECT_EQ(older().controls, kControlUp);
    EXPECT_EQ(newer().tick, 1u);
    EXPECT_EQ(newer().controls, kControlLeft);
    EXPECT_EQ(session_.tickCount(), 2u);
    EXPECT_EQ(session_.renderCacheIndex(), -1);
}

TEST_F(LiveTickDriver, ARestartInTheTickLeavesTwoIdenticalFrames) {
    session_.advanceLiveTick(0, 0, 0);
    session_.scene()->state.restartCount = 1;  // as a restart inside the next tick leaves it
    ASSERT_TRUE(session_.advanceLiveTick(0, 0, 0));
    EXPECT_EQ(newer().restarts, 1u);
    EXPECT_EQ(older(), newer());
}

TEST_F(LiveTickDriver, AnEndedRaceRunsNoMoreTicks) {
    for (const std::uint8_t action : {kOuterFinished, kOuterQuit}) {
        session_.advanceLiveTick(0, 0, 0);
        session_.scene()->state.outerAction = action;
        EXPECT_TRUE(session_.isRaceOver());
        const std::uint32_t ticks = session_.tickCount();
        // Copies, because the checks below compare them with the session's own data after the
        // refused call.
        const std::vector<PresentationFrame> frames = session_.presentationFrames();
        const std::vector<std::uint8_t> image(session_.scene()->state.image.bytes().begin(),
                                              session_.scene()->state.image.bytes().end());
        EXPECT_FALSE(session_.advanceLiveTick(kControlUp, 1, 0)) << int{action};
        EXPECT_EQ(session_.tickCount(), ticks);
        EXPECT_EQ(session_.presentationFrames(), frames);
        EXPECT_TRUE(
            std::equal(image.begin(), image.end(), session_.scene()->state.image.bytes().begin()));
        // The loop reuses one session, so the race must be set running again or the second pass's
        // first tick would be refused.
        session_.scene()->state.outerAction = kOuterRunning;
    }
}

TEST_F(LiveTickDriver, TheQuittingTickRunsAndLeavesTwoIdenticalFramesThenTicksStop) {
    int quitTick = -1;
    // The quit flag is held on each tick because the test does not fix which tick ends the race;
    // 100 bounds the wait.
    for (int t = 0; t < 100 && quitTick < 0; ++t) {
        ASSERT_TRUE(session_.advanceLiveTick(kControlUp, 1, 0)) << "tick " << t;
        if (session_.isRaceOver()) {
            quitTick = t;
        }
    }
    ASSERT_GE(quitTick, 0) << "the quit key never ended the race";
    EXPECT_EQ(session_.scene()->state.outerAction, kOuterQuit);
    EXPECT_EQ(newer().outerAction, kOuterQuit);
    EXPECT_EQ(older(), newer());
    EXPECT_FALSE(session_.advanceLiveTick(kControlUp, 1, 0));
    // Ticks count from 0, so a quit on tick 4 makes the count 5. The refused call above adds
    // nothing.
    EXPECT_EQ(session_.tickCount(), static_cast<std::uint32_t>(quitTick + 1));
}

}  // namespace
}  // namespace tvn
