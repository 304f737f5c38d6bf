#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "game_session/native_game_access.h"
#include "game_session/session_race.h"
#include "race/support/three_lap_drive.h"

namespace tvn {
namespace {

constexpr std::uint32_t kUp = kControlUp;
constexpr std::uint32_t kDown = kControlDown;
constexpr std::uint32_t kLeft = kControlLeft;
constexpr std::uint32_t kRight = kControlRight;
constexpr std::uint32_t kFire = kControlFire;

FrameInput frame(std::uint32_t controls, std::uint32_t scheme = 0, std::uint8_t padBack = 0) {
    FrameInput input = test::raceFrame(controls);
    input.drivingScheme = scheme;
    input.padBack = padBack;
    return input;
}

// The rows of the race's controls recording after its header: tick, mask, quit, scheme.
std::vector<std::string> controlRows(const std::filesystem::path& folder) {
    std::vector<std::string> rows;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().ends_with("-controls.csv")) {
            std::ifstream file(entry.path());
            std::string line;
            std::getline(file, line);
            while (std::getline(file, line)) {
                rows.push_back(line);
            }
        }
    }
    return rows;
}

TEST(NativeGameRaceTest, AtMostEightTicksRunInOneFrameAndTheRemainderIsCarried) {
    auto game = test::sessionInRace(test::kFlatTrack);
    EXPECT_TRUE(game->tick(0.0, frame(0)).events.empty());
    EXPECT_TRUE(game->tick(0.05, frame(0)).events.empty());
    EXPECT_NEAR(game->state().race().carriedSeconds(), 0.05, 1e-12);
    // 1 s counts as 0.96 s: with the carried 0.05 s that is 8 ticks and 0.05 s left over.
    EXPECT_EQ(game->tick(1.0, frame(0)).events.size(), 8u);
    EXPECT_NEAR(game->state().race().carriedSeconds(), 0.05, 1e-12);
    EXPECT_EQ(game->liveSession().tickCount(), 8u);
    EXPECT_EQ(game->tick(0.19, frame(0)).events.size(), 2u);
    EXPECT_NEAR(game->state().race().carriedSeconds(), 0.0, 1e-12);
}

TEST(NativeGameRaceTest, ElapsedTimeMustBeFiniteAndNotNegative) {
    auto game = test::sessionInRace(test::kFlatTrack);
    game->tick(0.05, frame(0));
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -0.001}) {
        EXPECT_EQ(fixtures::invalidArgumentOf([&] { game->tick(bad, frame(kLeft)); }),
                  "Invalid native game elapsed time");
        EXPECT_EQ(fixtures::invalidArgumentOf(
                      [&] { game->state().stepNativeFrontEnd(bad, frame(kLeft)); }),
                  "Invalid native game elapsed time");
    }
    EXPECT_NEAR(game->state().race().carriedSeconds(), 0.05, 1e-12);
    EXPECT_EQ(game->state().race().seenControls(), 0u);
}

// Each tick's mask as the race recorded it, over frames that run no tick or one.
TEST(NativeGameRaceTest, BitsSeenBetweenTicksReachTheNextTickExceptAModernUp) {
    fixtures::TemporaryFolder folder;
    auto game = test::sessionInRace(test::kFlatTrack, folder.path().wstring());
    const struct {
        double seconds;
        FrameInput input;
    } frames[] = {
        {0.05, frame(kLeft)},
        {0.07, frame(0)},  // tick 0: Left, tapped between
        {0.05, frame(kUp, 1)},
        {0.07, frame(0, 1)},  // tick 1: a tapped modern Up is lost
        {0.05, frame(kFire, 1)},
        {0.07, frame(kUp, 1)},                // tick 2: Fire carried, Up held
        {0.12, frame(kUp | kDown)},           // tick 3: Down cancels Up
        {0.12, frame(kLeft | kRight)},        // tick 4: both sides cancel
        {0.12, frame(kUp | kLeft | kRight)},  // tick 5: Up stays
        {0.05, frame(0, 0, 1)},
        {0.07, frame(0)},  // tick 6: pad Back latched: quit
    };
    for (const auto& f : frames) {
        game->tick(f.seconds, f.input);
    }
    EXPECT_EQ(controlRows(folder.path()),
              (std::vector<std::string>{"0,4,0,0", "1,0,0,1", "2,17,0,1", "3,2,0,0", "4,0,0,0",
                                        "5,1,0,0", "6,0,1,0"}));
    // The quit ends the race at once and the fade out begins.
    EXPECT_EQ(game->liveSession().scene()->state.outerAction, kOuterQuit);
    EXPECT_EQ(game->transitionStep(), TransitionStep::RaceEndFadeOut);
}

TEST(NativeGameRaceTest, LeaveRaceRequestQuitsAndFadesOutWithoutTheMessageBox) {
    auto game = test::sessionInRace(test::kFlatTrack);
    game->tick(0.36, frame(kUp));
    FrameInput leave = frame(kUp);
    leave.leaveRace = 1;
    const FrameResult result = game->tick(0.12, leave);
    EXPECT_TRUE(result.events.empty());
    EXPECT_EQ(game->liveSession().scene()->state.outerAction, kOuterQuit);
    EXPECT_EQ(game->liveSession().tickCount(), 3u);
    EXPECT_EQ(game->transitionStep(), TransitionStep::RaceEndFadeOut);
    EXPECT_EQ(game->state().race().carriedSeconds(), 0.0);
    // A quit race fades out without its message box: the picture is the race's own.
    EXPECT_EQ(game->state().fade().canvas(),
              game->liveSession().renderPaletteCanvas(false, PresentationView::Original));
}

}  // namespace
}  // namespace tvn
