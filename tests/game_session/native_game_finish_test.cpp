#include <gtest/gtest.h>

#include "game_session/native_game_access.h"
#include "game_session/session_race.h"
#include "race/support/three_lap_drive.h"

// Whole races inside the session, in a binary of their own with a longer time limit.
namespace tvn {
namespace {

constexpr std::uint32_t kUp = kControlUp;

FrameInput frame(std::uint32_t controls) {
    return test::raceFrame(controls);
}

TEST(NativeGameRaceTest, FinishedRaceStopsTickingInItsFrameAndWaitsForFire) {
    auto game = test::sessionInRace(test::kFlatTrack);
    const auto controls = test::threeLapDriveControls();
    // One tick a frame up to the drive's last run (Up held to the line), then eight at once:
    // the frame of the finish runs only the ticks up to it.
    constexpr std::size_t kLastRun = 1728;
    ASSERT_EQ(controls[kLastRun], kUp);
    std::size_t ticks = 0;
    for (; ticks < kLastRun; ++ticks) {
        ASSERT_EQ(game->tick(0.12, frame(controls[ticks])).events.size(), 1u) << "tick " << ticks;
    }
    const FrameResult last = game->tick(0.96, frame(kUp));
    ticks += last.events.size();
    EXPECT_TRUE(game->isRaceStopped());
    EXPECT_EQ(ticks, 1732u);
    EXPECT_EQ(game->liveSession().scene()->state.outerAction, kOuterFinished);
    EXPECT_EQ(game->liveSession().tickCount(), ticks);
    EXPECT_EQ(last.events.back().outerAction, kOuterFinished);
    // Held fire does not leave: it must be released, then pressed after the debounce.
    FrameInput fire;
    fire.menuFlags = kMenuFire;
    EXPECT_TRUE(game->tick(0.5, fire).events.empty());
    EXPECT_EQ(game->transitionStep(), TransitionStep::None);
    game->tick(0.05, FrameInput{});
    game->tick(0.1, FrameInput{});
    EXPECT_EQ(game->transitionStep(), TransitionStep::None);
    game->tick(0.02, FrameInput{});
    game->tick(0.02, fire);
    EXPECT_EQ(game->transitionStep(), TransitionStep::RaceEndFadeOut);
    EXPECT_EQ(game->liveSession().tickCount(), ticks);
    // Leaving a finished race keeps its message box on the picture while it fades out.
    EXPECT_EQ(game->state().fade().canvas(),
              game->liveSession().renderPaletteCanvas(true, PresentationView::Original));
    EXPECT_NE(game->state().fade().canvas(),
              game->liveSession().renderPaletteCanvas(false, PresentationView::Original));
}

}  // namespace
}  // namespace tvn
