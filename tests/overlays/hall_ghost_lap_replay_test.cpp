// A Practice race against the Hall ghost of a lap the same scripted inputs drove before: the
// ghost is that lap, so its pose is the player's car at every tick of the lap.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "common/image_map/car_addresses.h"
#include "fixtures/scripted_careers.h"
#include "fixtures/temporary_folder.h"
#include "race/support/three_lap_drive.h"

namespace tvn {
namespace {

using Phase = NativeMenuPhase;

TEST(HallGhostSession, TheGhostOfALapDrivenBeforeIsThePlayersCarAtEveryTick) {
    fixtures::TemporaryFolder root;
    fixtures::ScriptedCareers careers(root.path());
    careers.toCareersChooser();
    careers.newCareer("ANN");
    careers.practiceRaceOnFlatTrack();  // its laps enter the Hall with their ghosts
    careers.backToMainMenu();
    NativeGame& game = careers.game();
    fixtures::ScriptedGame& script = careers.script();
    ASSERT_TRUE(game.state().hallStore()->waitUntilIdle());

    // The Hall of Fame row of the career's main menu opens the browser on the flat track's board.
    game.setNavigationMode(NavigationMode::Responsive);
    script.hold(FrameInput{}, 0.5);
    for (int k = 0; k < 3; ++k) {
        script.press(kMenuUp);
    }
    script.press(kMenuFire);
    const auto& model = game.hallBrowser().model;
    const auto waitFor = [&](const std::function<bool()>& done) {
        for (int k = 0; k < 1000 && !done(); ++k) {
            script.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    ASSERT_TRUE(waitFor([&] {
        return game.hallBrowser().open && game.transitionStep() == TransitionStep::None &&
               !model.loading;
    })) << "phase "
        << static_cast<std::uint32_t>(game.frontEndPhase()) << " open " << game.hallBrowser().open;
    ASSERT_EQ(model.board.track, test::kFlatTrack);
    ASSERT_GE(model.rowCount(), 1u);

    // The first lap of that race: the ghost that starts at the earliest crossing.
    std::uint32_t firstLap = 0;
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (std::uint32_t row = 0; row < model.rowCount(); ++row) {
        const auto load = game.state().hallStore()->loadGhost(model.originalEntries().at(row));
        ASSERT_NE(load.ghost, nullptr) << "row " << row;
        if (load.ghost->start.crossingTime < earliest) {
            earliest = load.ghost->start.crossingTime;
            firstLap = row;
        }
    }
    for (int k = 0; k < 4 && model.focus != HallBrowserFocus::Rows; ++k) {
        script.press(kMenuDown);
    }
    ASSERT_EQ(model.focus, HallBrowserFocus::Rows);
    for (std::uint32_t k = 0; k < firstLap; ++k) {
        script.press(kMenuDown);
    }
    ASSERT_EQ(model.selectedRow, firstLap);
    script.press(kMenuFire);
    ASSERT_TRUE(waitFor([&] {
        return game.state().hallChallenge().has_value() &&
               game.transitionStep() == TransitionStep::None &&
               game.frontEndPhase() == Phase::TrackPreview;
    }));
    script.press(kMenuFire);
    ASSERT_TRUE(waitFor([&] {
        return game.frontEndPhase() == Phase::Race && game.transitionStep() == TransitionStep::None;
    }));

    // The same controls, tick for tick; after every tick the ghost is where the car is. A tick
    // that restarts the car is stamped one tick later in the recording, so on that tick the ghost
    // shows the car as it was seen inside the tick, before the restart moved it (a pose the image
    // no longer holds after the tick); from the next tick it is the car again.
    const std::vector<std::uint32_t> controls = test::threeLapDriveControls();
    std::uint32_t compared = 0;
    std::uint32_t restartTicks = 0;
    bool lapOver = false;
    std::int64_t lastTimeIntoLap = -1;
    std::uint32_t restartsBefore = game.liveSession().scene()->state.restartCount;
    for (int frame = 0; frame < 60 * 240 && !lapOver && !game.isRaceStopped(); ++frame) {
        const std::uint32_t next = game.liveSession().tickCount();
        FrameInput input;
        input.raceControls = next < controls.size() ? controls[next] : 0;
        if (script.frame(input).events.empty()) {
            continue;
        }
        // The race runs over its own copy of the image; the session's stays as it was entered.
        const ChipRamImage& image = game.liveSession().scene()->state.image;
        const auto world = [&](std::uint32_t address) {
            return static_cast<double>(static_cast<std::int32_t>(image.readLong(address))) /
                   65536.0;
        };
        runtime::GhostPose car;
        car.x = world(car_address::kWorldX);
        car.y = world(car_address::kWorldY);
        car.z = world(car_address::kWorldZ);
        car.pitch = image.readWord(car_address::kPitch);
        car.yaw = image.readWord(car_address::kHeading);
        car.roll = image.readWord(car_address::kRoll);
        const std::uint32_t restarts = game.liveSession().scene()->state.restartCount;
        const bool restarted = restarts != restartsBefore;
        restartsBefore = restarts;
        const runtime::GhostPoseReading ghost = game.liveSession().ghostPoseAt(1.0, false);
        // The next crossing plays the pinned lap again from its start: the compared lap is over.
        if (ghost.valid && ghost.timeIntoLap >= 0 &&
            (ghost.finished || ghost.timeIntoLap < lastTimeIntoLap)) {
            lapOver = true;
        } else if (ghost.valid && ghost.timeIntoLap >= 0) {
            lastTimeIntoLap = ghost.timeIntoLap;
            const std::uint32_t tick = game.liveSession().tickCount();
            if (restarted) {
                ++restartTicks;
                continue;
            }
            ASSERT_EQ(ghost.pose.x, car.x) << "tick " << tick;
            ASSERT_EQ(ghost.pose.y, car.y) << "tick " << tick;
            ASSERT_EQ(ghost.pose.z, car.z) << "tick " << tick;
            ASSERT_EQ(ghost.pose.pitch, car.pitch) << "tick " << tick;
            ASSERT_EQ(ghost.pose.yaw, car.yaw) << "tick " << tick;
            ASSERT_EQ(ghost.pose.roll, car.roll) << "tick " << tick;
            ++compared;
        }
    }
    EXPECT_TRUE(lapOver) << "the ghost's lap ended";
    EXPECT_GT(compared, 300u) << "ticks compared";
    EXPECT_GE(restartTicks, 1u) << "restarts met inside the lap";
}

}  // namespace
}  // namespace tvn
