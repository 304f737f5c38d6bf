#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "common/fnv1a64.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/race_addresses.h"
#include "fixtures/synthetic_cockpit.h"
#include "live/live_session.h"
#include "race/opponent/opponent_driving.h"
#include "race/opponent/opponent_state.h"
#include "race/player/control_mask.h"
#include "race/support/frozen_hashes.h"
#include "race/support/race_ready_image.h"
#include "race/support/scripted_races.h"
#include "race/support/three_lap_drive.h"

namespace tvn {
namespace {

using state::replay::ReplayPresentationStage;
using Stages = std::vector<ReplayPresentationStage>;

using test::startedRace;

constexpr std::uint8_t kSpawn = 17;
constexpr std::uint8_t kLapTotal = 4;  // crossings: the start and three laps

// The opponent on its last lap: three crossings counted, not re-armed, standing on segment 0
// just before the start line of segment 1.
ChipRamImage lastLapRace() {
    ChipRamImage image = startedRace(true);
    image.writeByte(0x1BB1D, 0);
    image.writeByte(0x1BB21, kLapTotal - 1);
    image.writeByte(0x1BB1F, 0);
    OpponentState opponent = readOpponentState(image);
    placeOpponentAtStart(readOpponentInputs(image), readOpponentTrackData(image), opponent);
    writeOpponentState(image, opponent);
    return image;
}

struct ScriptedTick {
    std::uint32_t controls = kControlUp;
    std::uint8_t quit = 0;
};

// A race run tick by tick from a control script until it is over or the script ends.
class ScriptedRace {
public:
    explicit ScriptedRace(const ChipRamImage& start) {
        session_.beginLiveScene(start, test::syntheticGamePayload(), L"");
        session_.scene()->state.stageCallback =
            [this](ReplayPresentationStage stage, const ChipRamImage&, const RaceTimingEffects&) {
                stages_.push_back(stage);
            };
    }

    // One tick; false when the race was already over.
    bool tick(const ScriptedTick& step) {
        stages_.clear();
        return session_.advanceLiveTick(step.controls, step.quit, kOriginalDrivingControls);
    }

    LiveSession& session() { return session_; }
    const ChipRamImage& image() const { return session_.scene()->state.image; }
    const NativeRaceState& state() const { return session_.scene()->state; }
    const PresentationFrame& newest() const { return session_.presentationFrames().back(); }
    const Stages& stages() const { return stages_; }

private:
    LiveSession session_;
    Stages stages_;
};

std::vector<ScriptedTick> script(std::size_t ticks) {
    std::vector<ScriptedTick> steps(ticks);
    for (std::size_t t = 0; t < ticks; ++t) {
        // Throttle with a steering wobble and a few releases.
        steps[t].controls = (t % 40 < 30 ? kControlUp : 0) |
                            (t % 16 < 3 ? kControlLeft : (t % 16 < 6 ? kControlRight : 0));
    }
    return steps;
}

// Minutes, seconds and hundredths in BCD, in hundredths.
std::uint32_t bcdTime(std::uint8_t minutes, std::uint8_t seconds, std::uint8_t hundredths) {
    const auto bcd = [](std::uint8_t v) { return (v >> 4) * 10u + (v & 15u); };
    return (bcd(minutes) * 60 + bcd(seconds)) * 100 + bcd(hundredths);
}

// Three BCD bytes in a row.
std::uint32_t bcdTime(const ChipRamImage& image, std::uint32_t address) {
    return bcdTime(image.readByte(address), image.readByte(address + 1),
                   image.readByte(address + 2));
}

// Race clock k: minutes at 0x1C908 + k, seconds at 0x1C920 + k, hundredths at 0x1C938 + k.
std::uint32_t bcdHundredths(const ChipRamImage& image, std::uint32_t clock) {
    return bcdTime(image.readByte(0x1C908 + clock), image.readByte(0x1C920 + clock),
                   image.readByte(0x1C938 + clock));
}

using test::FrozenHashes;

// Frozen image hashes of the scripted races below.
constexpr FrozenHashes kThreeLapRace = {0xC9144F8F6A508CA9, 0xA2B956AC7B0FD5F3};
constexpr FrozenHashes kLastLapRace = {0xD25E24F0E8399344, 0xF363CDE4F05674AB};

using test::imageHash;

TEST(HeadlessRaceOutcomes, TheLastLapsCrossingFinishesTheRace) {
    ScriptedRace race(lastLapRace());
    const std::vector<ScriptedTick> steps = script(400);
    std::size_t crossing = 0;
    std::size_t ticks = 0;
    while (ticks < steps.size() && race.tick(steps[ticks])) {
        if (crossing == 0 && race.image().readByte(0x1BB21) == kLapTotal) {
            crossing = ticks;
        }
        ++ticks;
        if (race.session().isRaceOver()) {
            break;
        }
    }
    ASSERT_TRUE(race.session().isRaceOver()) << "no finish in " << ticks << " ticks";
    ASSERT_NE(crossing, 0u) << "the opponent never crossed the line";
    EXPECT_EQ(race.state().outerAction, kOuterFinished);
    EXPECT_EQ(race.newest().outerAction, kOuterFinished);
    EXPECT_EQ(race.newest().audio.outerAction, kOuterFinished);
    EXPECT_EQ(race.image().readByte(0x1BB99), kLapTotal);
    EXPECT_EQ(race.image().readByte(0x1BBAF), kLapTotal) << "race complete with the lap total";
    EXPECT_EQ(race.image().readByte(0x1BB20), 0) << "the player never reached the line";
    EXPECT_EQ(race.image().readByte(0x1BBB4) & 0x80, 0x80) << "the opponent won";
    // The opponent's lap clock starts again at the line and runs 13 hundredths a tick.
    const std::uint32_t lapClockTicks = static_cast<std::uint32_t>(ticks - 1 - crossing);
    EXPECT_EQ(bcdHundredths(race.image(), 1), 13 * lapClockTicks);
    // Complete: no finish stage on the last tick, only its boundary, and the sound stops.
    ASSERT_FALSE(race.stages().empty());
    EXPECT_EQ(race.stages().back(), ReplayPresentationStage::frameBoundary);
    EXPECT_EQ(
        std::count(race.stages().begin(), race.stages().end(), ReplayPresentationStage::finish), 0);
    const std::vector<CustomChipWrite>& writes = race.newest().audio.writes;
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[writes.size() - 2], (CustomChipWrite{0xDFF096, 0x000F, 0}));
    EXPECT_EQ(writes.back(), (CustomChipWrite{0xDFF09A, 0x0780, 0}));

    // Over: no further tick, and the race is left into the session's image.
    const std::uint32_t tickCount = race.session().tickCount();
    EXPECT_FALSE(race.tick({}));
    EXPECT_EQ(race.session().tickCount(), tickCount);
    ChipRamImage left;
    race.session().exitRace(left);
    EXPECT_EQ(left, race.image());
}

using test::kFlatTrack;

std::vector<ScriptedTick> threeLapDrive() {
    std::vector<ScriptedTick> steps;
    for (const std::uint32_t mask : test::threeLapDriveControls()) {
        steps.push_back({mask, 0});
    }
    return steps;
}

TEST(HeadlessRaceOutcomes, AScriptedThreeLapRaceFinishesWithItsLapsAndRaceTime) {
    ChipRamImage start = startedRace(false, test::raceReadyImageOnTrack(kFlatTrack));
    // The player's race total (clock 12 + the player's number) starts at nothing, as at the
    // start of a season.
    const std::uint32_t total = 12 + start.readByte(0x5EB79);
    for (const std::uint32_t field : {0x1C908u, 0x1C920u, 0x1C938u}) {
        start.writeByte(field + total, 0);
    }
    ScriptedRace first(start);
    ScriptedRace second(start);
    const std::vector<ScriptedTick> steps = threeLapDrive();
    std::vector<std::size_t> crossingTicks;       // the tick on which each crossing counted
    std::vector<std::uint32_t> crossingRestarts;  // restarts made up to that tick
    std::vector<std::uint32_t> lapTimes;          // in hundredths
    std::size_t t = 0;
    for (; t < steps.size() && !first.session().isRaceOver(); ++t) {
        ASSERT_TRUE(first.tick(steps[t])) << "tick " << t;
        ASSERT_TRUE(second.tick(steps[t])) << "tick " << t;
        ASSERT_TRUE(first.image() == second.image()) << "images differ after tick " << t;
        ASSERT_EQ(first.newest(), second.newest()) << "tick " << t;
        if (t == steps.size() / 2 - 1) {
            EXPECT_EQ(imageHash(first.image()), kThreeLapRace.middle);
        }
        const std::uint8_t crossings = first.image().readByte(0x1BB20);
        if (crossings > crossingTicks.size()) {
            ASSERT_EQ(crossings, crossingTicks.size() + 1) << "tick " << t;
            crossingTicks.push_back(t);
            crossingRestarts.push_back(first.state().restartCount);
            // The display's lap clock holds the completed lap (nothing at the first crossing).
            lapTimes.push_back(bcdTime(first.image(), 0x57C6B));
        }
    }
    ASSERT_TRUE(first.session().isRaceOver()) << "no finish in " << t << " ticks";
    EXPECT_EQ(first.state().outerAction, kOuterFinished);
    EXPECT_EQ(first.newest().outerAction, kOuterFinished);
    EXPECT_EQ(first.image().readByte(0x1BBAF), kLapTotal) << "race complete with the lap total";
    ASSERT_EQ(crossingTicks.size(), std::size_t{kLapTotal}) << "the start and three laps";
    EXPECT_GT(first.state().restartCount, 0u) << "the drive has its falls";
    // Each lap's clock runs 13 hundredths a tick, twice more for each restart (its two half
    // ticks run the clocks too), and takes up to a tick more at the line for the part of the
    // crossing tick the car already spent past it.
    std::uint32_t sum = 0;
    std::uint32_t best = ~0u;
    for (std::size_t lap = 1; lap < lapTimes.size(); ++lap) {
        const std::uint32_t ticks =
            static_cast<std::uint32_t>(crossingTicks[lap] - crossingTicks[lap - 1]) +
            2 * (crossingRestarts[lap] - crossingRestarts[lap - 1]);
        EXPECT_GE(lapTimes[lap], 13 * ticks) << "lap " << lap;
        EXPECT_LE(lapTimes[lap], 13 * ticks + 12) << "lap " << lap;
        sum += lapTimes[lap];
        best = std::min(best, lapTimes[lap]);
    }
    // The race time is the laps' sum.
    EXPECT_EQ(bcdHundredths(first.image(), total), sum);
    EXPECT_EQ(bcdHundredths(first.image(), 2), best) << "the race's best lap";

    EXPECT_EQ(imageHash(first.image()), kThreeLapRace.last);

    // Over: no further tick.
    EXPECT_FALSE(first.tick({}));
    EXPECT_FALSE(second.tick({}));
}

TEST(HeadlessRaceOutcomes, TheSameScriptTwiceGivesTheSameImagesAndFrames) {
    const ChipRamImage start = lastLapRace();
    ScriptedRace first(start);
    ScriptedRace second(start);
    const std::vector<ScriptedTick> steps = script(300);
    for (std::size_t t = 0; t < steps.size(); ++t) {
        const bool ranFirst = first.tick(steps[t]);
        ASSERT_EQ(second.tick(steps[t]), ranFirst) << "tick " << t;
        ASSERT_EQ(first.stages(), second.stages()) << "tick " << t;
        ASSERT_TRUE(first.image() == second.image()) << "images differ after tick " << t;
        ASSERT_EQ(first.newest(), second.newest()) << "tick " << t;
        if (t == 49) {
            EXPECT_EQ(imageHash(first.image()), kLastLapRace.middle);
        }
        if (!ranFirst) {
            break;
        }
    }
    EXPECT_TRUE(first.session().isRaceOver());
    EXPECT_EQ(imageHash(first.image()), kLastLapRace.last);
}

TEST(HeadlessRaceOutcomes, TheQuitKeyQuitsOnItsTick) {
    ScriptedRace race(startedRace(false));
    std::vector<ScriptedTick> steps = script(8);
    steps[5].quit = 1;
    for (std::size_t t = 0; t < 5; ++t) {
        ASSERT_TRUE(race.tick(steps[t]));
        ASSERT_EQ(race.state().outerAction, kOuterRunning) << "tick " << t;
    }
    ASSERT_TRUE(race.tick(steps[5]));
    EXPECT_EQ(race.state().outerAction, kOuterQuit);
    EXPECT_EQ(race.newest().outerAction, kOuterQuit);
    EXPECT_EQ(race.image().readByte(0x1BBB4), 0xC0);
    EXPECT_FALSE(race.tick(steps[6]));
    EXPECT_EQ(race.session().tickCount(), 6u);
}

// Runs the script until the race restarts the car; the tick of the restart, or the script's
// length when none came.
std::size_t driveUntilRestart(ScriptedRace& race, const std::vector<ScriptedTick>& steps) {
    std::size_t t = 0;
    for (; t < steps.size(); ++t) {
        EXPECT_TRUE(race.tick(steps[t])) << "tick " << t;
        if (race.state().outerAction == kOuterRestarted) {
            break;
        }
        EXPECT_EQ(race.state().restartCount, 0u) << "tick " << t;
    }
    return t;
}

// The words of the in-race message the race has up.
std::string raceMessageWords(const ChipRamImage& image) {
    return fixtures::synthetic::messageLines(image,
                                             image.readByte(race_address::kMessageFirstEntry),
                                             image.readByte(race_address::kMessageEntries));
}

TEST(HeadlessRaceOutcomes, AFallRestartsTheCarThroughTheRestartSequence) {
    // The start leaves the car beside the road; with the throttle held it drives off the edge,
    // the fall timer runs out and the race restarts it.
    ScriptedRace race(startedRace(false));
    const std::vector<ScriptedTick> steps = script(600);
    const std::size_t t = driveUntilRestart(race, steps);
    ASSERT_LT(t, steps.size()) << "no restart";
    EXPECT_EQ(race.state().restartCount, 1u);
    EXPECT_EQ(race.newest().restarts, 1u);
    EXPECT_EQ(race.newest().outerAction, kOuterRestarted);

    // The tick's own stages, its boundary, then the restart's two half ticks.
    const Stages restartStages = {
        ReplayPresentationStage::frameBoundary, ReplayPresentationStage::wheelBounce,
        ReplayPresentationStage::raceTiming,    ReplayPresentationStage::frameBoundary,
        ReplayPresentationStage::wheelBounce,   ReplayPresentationStage::raceTiming,
        ReplayPresentationStage::bridge,        ReplayPresentationStage::frameBoundary};
    const Stages& stages = race.stages();
    ASSERT_GE(stages.size(), restartStages.size() + 4);
    EXPECT_TRUE(std::equal(restartStages.begin(), restartStages.end(),
                           stages.end() - static_cast<std::ptrdiff_t>(restartStages.size())));
    const Stages ordinary = {ReplayPresentationStage::wheelBounce, ReplayPresentationStage::bridge,
                             ReplayPresentationStage::raceTiming, ReplayPresentationStage::timing};
    EXPECT_TRUE(std::equal(ordinary.begin(), ordinary.end(),
                           stages.end() - static_cast<std::ptrdiff_t>(restartStages.size() + 4)));

    // The tick's sample starts, the audio stop, then whole sample starts of the restart.
    const std::vector<CustomChipWrite>& writes = race.newest().audio.writes;
    const CustomChipWrite stop = {0xDFF096, 0x000F, 0};
    std::size_t at = 0;
    while (at < writes.size() && !(writes[at] == stop && at % 10 == 0)) {
        ++at;
    }
    ASSERT_LT(at + 1, writes.size()) << "no audio stop";
    EXPECT_EQ(writes[at + 1], (CustomChipWrite{0xDFF09A, 0x0780, 0}));
    EXPECT_GE(writes.size() - at - 2, 10u) << "the restart cue";
    EXPECT_EQ((writes.size() - at - 2) % 10, 0u);

    // The next tick runs on.
    ASSERT_TRUE(race.tick(steps[t + 1]));
    EXPECT_EQ(race.state().outerAction, kOuterRunning);
    EXPECT_EQ(race.state().restartCount, 1u);
}

// After a fall the crane holds the car over the road until fire is pressed, however long that
// takes, and asks for it; the race runs on meanwhile. Only the start's lowering goes on by
// itself, under a message of its own.
TEST(HeadlessRaceOutcomes, AfterAFallTheCraneHoldsTheCarAndAsksForFireWhileTheRaceRunsOn) {
    ScriptedRace race(startedRace(false));
    for (std::size_t t = 0; race.image().readByte(race_address::kMessageFirstEntry) != 44; ++t) {
        ASSERT_LT(t, 100u) << "the start's lowering never put its message up";
        ASSERT_TRUE(race.tick({}));
    }
    EXPECT_EQ(raceMessageWords(race.image()), "GET/READY");

    const std::vector<ScriptedTick> steps = script(600);
    ASSERT_LT(driveUntilRestart(race, steps), steps.size()) << "no restart";
    const std::uint32_t lapClock = bcdHundredths(race.image(), 0);
    constexpr std::size_t kFifteenSeconds = 750;
    for (std::size_t t = 0; t < kFifteenSeconds; ++t) {
        ASSERT_TRUE(race.tick({})) << "tick " << t;
        ASSERT_EQ(race.state().outerAction, kOuterRunning) << "tick " << t;
        ASSERT_NE(race.image().readByte(car_address::kCrashCounter), 0) << "lowered at " << t;
    }
    EXPECT_FALSE(race.session().isRaceOver());
    EXPECT_GT(bcdHundredths(race.image(), 0), lapClock) << "the lap clock ran on";
    EXPECT_EQ(race.image().readByte(car_address::kCrashCounter), 1) << "held at the last step";
    EXPECT_EQ(race.image().readByte(race_address::kMessageShown) & 0x80, 0x80);
    EXPECT_EQ(raceMessageWords(race.image()), "PRESS/FIRE");

    // Fire lowers the car on its tick and takes the message down; the race goes on.
    ASSERT_TRUE(race.tick({kControlFire, 0}));
    EXPECT_EQ(race.image().readByte(car_address::kCrashCounter), 0);
    EXPECT_EQ(race.image().readByte(race_address::kMessageShown), 0);
    ASSERT_TRUE(race.tick({kControlUp, 0}));
    EXPECT_EQ(race.state().outerAction, kOuterRunning);
}

// The scene redraws the cockpit panel at every stage on a copy of its own: the race itself must
// not see it. Two runs of the three-lap drive, one with the scene's own stage callback and one
// without any, give the same image and the same race in their frames after every tick.
TEST(HeadlessRaceOutcomes, TheCockpitPanelRedrawnAtEveryStageLeavesTheRaceBitForBit) {
    const ChipRamImage start = startedRace(false, test::raceReadyImageOnTrack(kFlatTrack));
    LiveSession withPanel;
    withPanel.beginLiveScene(start, test::syntheticGamePayload(), L"");
    LiveSession without;
    without.beginLiveScene(start, test::syntheticGamePayload(), L"");
    without.scene()->state.stageCallback = nullptr;
    const std::vector<ScriptedTick> steps = threeLapDrive();
    std::size_t t = 0;
    for (; t < steps.size() && !withPanel.isRaceOver(); ++t) {
        ASSERT_TRUE(withPanel.advanceLiveTick(steps[t].controls, 0, kOriginalDrivingControls));
        ASSERT_TRUE(without.advanceLiveTick(steps[t].controls, 0, kOriginalDrivingControls));
        ASSERT_TRUE(withPanel.scene()->state.image == without.scene()->state.image)
            << "images differ after tick " << t;
        // The race's share of the frame; the picture's own animation and panel follow the
        // stage callback and so differ by design.
        const PresentationFrame& a = withPanel.presentationFrames().back();
        const PresentationFrame& b = without.presentationFrames().back();
        ASSERT_EQ(a.audio, b.audio) << "tick " << t;
        ASSERT_EQ(a.pose, b.pose) << "tick " << t;
        ASSERT_EQ(a.drawList, b.drawList) << "tick " << t;
        ASSERT_EQ(std::tie(a.tick, a.controls, a.restarts, a.outerAction, a.timeMicros),
                  std::tie(b.tick, b.controls, b.restarts, b.outerAction, b.timeMicros));
    }
    ASSERT_TRUE(withPanel.isRaceOver()) << "no finish in " << t << " ticks";
    // The panel followed the race: its speed bar shows the last speed, its lap read-out the
    // crossings, and it holds a lap time to show.
    const CockpitPanelImage& panel = withPanel.scene()->cockpitPanel;
    const ChipRamImage& live = withPanel.scene()->state.image;
    EXPECT_EQ(panel.image().readByte(0x1BB20), live.readByte(0x1BB20));
    EXPECT_EQ(panel.image().readWord(0x1BD30), live.readWord(0x1BD30));
    EXPECT_TRUE(panel.holdsLapTime());
    EXPECT_NE(panel.capturePanelRows(0), CockpitPanelImage(live, false).capturePanelRows(0))
        << "the live image's own panel rows are never drawn";
}

}  // namespace
}  // namespace tvn
