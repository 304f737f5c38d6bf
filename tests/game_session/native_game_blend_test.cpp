// The race picture the session paints lies between the two newest ticks at the carried part of
// a tick: the tick clock's remainder divided by 0.12 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_session/session_race.h"
#include "race/support/three_lap_drive.h"

namespace tvn {
namespace {

constexpr PresentationView kOriginalView = PresentationView::Original;

// Host frames after a race under way, the ticks they run and the remainder they leave, worked
// out by hand: at most 0.96 s of a frame counts, every whole 0.12 s is a tick, the rest is
// carried to the next frame.
struct BlendCase {
    std::string name;
    std::vector<double> elapsed;
    std::uint32_t ticks;
    double remainder;
};

const std::vector<BlendCase>& blendCases() {
    static const std::vector<BlendCase> cases = {
        {"a frame short of a tick", {0.05}, 0, 0.05},
        {"two frames over a tick", {0.1, 0.05}, 1, 0.03},
        {"four ticks and a part", {0.5}, 4, 0.02},
        {"seven 60 Hz frames", std::vector<double>(7, 1.0 / 60.0), 0, 7.0 / 60.0},
        {"eight 60 Hz frames", std::vector<double>(8, 1.0 / 60.0), 1, 8.0 / 60.0 - 0.12},
        {"a whole second drops what is past 0.96 s", {0.05, 1.0}, 8, 0.05},
        {"exactly a tick", {0.12}, 1, 0.0},
    };
    return cases;
}

// A race on the flat track 40 ticks in, Up held, every frame a whole tick: the car is moving,
// so pictures at different places between two ticks differ.
std::unique_ptr<NativeGame> movingRace() {
    auto game = test::sessionInRace(test::kFlatTrack);
    for (int t = 0; t < 40; ++t) {
        game->tick(0.12, test::raceFrame(kControlUp));
    }
    return game;
}

TEST(NativeGameBlend, TheRacePictureLiesAtTheCarriedRemainderOverATick) {
    for (const BlendCase& c : blendCases()) {
        SCOPED_TRACE(c.name);
        auto game = movingRace();
        ASSERT_EQ(game->state().race().carriedSeconds(), 0.0);
        const std::uint32_t before = game->liveSession().tickCount();
        for (const double elapsed : c.elapsed) {
            game->tick(elapsed, test::raceFrame(kControlUp));
        }
        EXPECT_EQ(game->liveSession().tickCount() - before, c.ticks);
        EXPECT_NEAR(game->state().race().carriedSeconds(), c.remainder, 1e-12);

        const PresentationCanvas shown =
            game->displayCanvas(true, false, presentationViewNumber(kOriginalView));
        const double position = c.remainder / 0.12;
        LiveSession& race = game->liveSession();
        EXPECT_TRUE(shown == race.renderLiveFrame(position, true, kOriginalView));
        if (position > 0.01) {
            EXPECT_FALSE(shown == race.renderLiveFrame(0.0, true, kOriginalView))
                << "not the older tick's picture";
        }
        EXPECT_FALSE(shown == race.renderLiveFrame(1.0, true, kOriginalView))
            << "not the newest tick's picture";
        // Without the smoothing setting the newest tick is drawn, at the same place in its tick.
        const PresentationCanvas unblended =
            game->displayCanvas(false, false, presentationViewNumber(kOriginalView));
        EXPECT_TRUE(unblended == race.renderLiveFrame(position, false, kOriginalView));
        EXPECT_FALSE(unblended == shown);
    }
}

}  // namespace
}  // namespace tvn
