#include "live/recording_hooks.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fixtures/thrown_message.h"
#include "live/live_session.h"
#include "race/player/control_mask.h"
#include "race/support/race_ready_image.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using fixtures::runtimeErrorOf;
using fixtures::thrownMessage;
using state::replay::ReplayPresentationStage;

const std::string kOwner = "0123456789abcdef0123456789abcdef";
constexpr std::uint32_t kCell = 1u << 23;
// Synthetic track 0: its line lies at z = 5 cells, between segment 1 (row 4) and segment 2 (row
// 5) in x cell 2, crossed with z growing.
constexpr std::uint32_t kLineZ = 5 * kCell;
constexpr std::uint32_t kLaneX = 2 * kCell + kCell / 2;

template <class Call>
std::string logicErrorOf(Call&& call) {
    return thrownMessage<std::logic_error>(call);
}

class RecordingHooks : public testing::Test {
protected:
    void SetUp() override { begin(test::raceReadyImageOnTrack(0)); }

    void begin(const ChipRamImage& image) {
        session_.beginLiveScene(image, test::syntheticGamePayload(), L"");
    }
    NativeRaceScene& scene() { return *session_.scene(); }
    ChipRamImage& image() { return scene().state.image; }

    // The car at tick `tick` on `segment` with `progress` of its 0x400, `fromLine` past the line.
    void carAt(std::uint32_t tick, std::uint8_t segment, std::uint16_t progress,
               std::int32_t fromLine) {
        scene().tickCount = tick;
        image().writeLong(0x1BCD8, kLaneX);
        image().writeLong(0x1BCE0, static_cast<std::uint32_t>(kLineZ + fromLine));
        image().writeByte(0x1BB1C, segment);
        image().writeWord(0x1BB0A, progress);
        image().writeByte(0x1BB6A, 4);  // a segment of 4 x 256 progress units
        image().writeByte(0x1BB9C, 0);
        runRecordingStage(scene(), ReplayPresentationStage::wheelBounce, image(), {});
    }
    void lapEvent(std::uint8_t count, BcdClock time = {}) {
        RaceTimingEffects effects;
        effects.lapNumber = count;
        effects.lapTime = time;
        effects.lapTimeValid = count != 1;
        effects.playerCrossed = 1;
        runRecordingStage(scene(), ReplayPresentationStage::raceTiming, image(), effects);
    }
    // The car `before` units short of the line at tick `tick` and 4,000 units further on, past
    // it, at the next tick, where the race timing step reports crossing `count`.
    void crossLine(std::uint32_t tick, std::int32_t before, std::uint8_t count,
                   BcdClock time = {}) {
        carAt(tick, 1, 0x380, -before);
        carAt(tick + 1, 2, 0x080, 4'000 - before);
        lapEvent(count, time);
    }
    // The car far from the line through ticks first..last.
    void driveOn(std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t t = first; t <= last; ++t) {
            carAt(t, 3, 0x100, 200'000);
        }
    }
    void record() {
        ASSERT_TRUE(session_.startLapRecording(
            library_, {kOwner, 0, false, false, session_.trackIdentity()}));
    }

    LiveSession session_;
    runtime::GhostLibrary library_;
};

TEST_F(RecordingHooks, PlaceTheCrossingInsideItsTickThroughTheStages) {
    record();
    ASSERT_TRUE(scene().lapObserver.line().usable);
    carAt(10, 1, 0x380, -1'000);
    carAt(11, 2, 0x080, 3'000);
    lapEvent(1);
    // 1,000 of the 4,000 units lay before the line: a quarter of tick 10.
    const auto crossing = scene().lapObserver.lastCrossing();
    ASSERT_TRUE(crossing);
    EXPECT_EQ(*crossing, (runtime::EnhancedTimingSnapshot{1'320'000, 1'230'000, 0, 0,
                                                          image().readByte(0x5EB79), 0}));
    // The clock's running lap starts at that crossing, not at the tick's boundary.
    const auto& events = scene().enhancedClock.frameEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().time, 1'230'000);
    EXPECT_EQ(events.back().state.lapStart, *crossing);
    // The lap recorder places it by the segments' progress: 0x80 of 0x100 units, half the tick.
    const auto& lap = scene().lapRecorder->lapInProgress();
    ASSERT_TRUE(lap);
    EXPECT_EQ(lap->start, (runtime::LapCrossingRecord{1'320'000, 1'260'000, 0x80, 0, true, false}));
    EXPECT_EQ(lap->samples.size(), 2u);

    // The next crossing comes in the tick of a restart: stamped a tick later, not placed.
    for (std::uint32_t t = 12; t < 20; ++t) {
        carAt(t, 3, 0x100, 200'000);
    }
    carAt(20, 1, 0x380, -1'000);
    scene().state.restartCount = 1;
    carAt(21, 2, 0x080, 3'000);
    lapEvent(2, {0x00, 0x10, 0x40});
    const auto restarted = scene().lapObserver.lastCrossing();
    EXPECT_EQ(restarted->frameTime, 22 * 120'000);
    EXPECT_EQ(restarted->crossingTime, 22 * 120'000);
    EXPECT_EQ(restarted->status, runtime::kCrossingRestart);
    EXPECT_EQ(restarted->restartCount, 1u);
    const auto ghost = library_.find({kOwner, 0, 0});
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->end, (runtime::LapCrossingRecord{2'640'000, 2'640'000, 0x80, 6, false, true}));
    EXPECT_EQ(ghost->hundredths, 1'040u);
}

// At a later crossing the running lap starts at that crossing, not at the race's first one:
// the clock and the lap recorder's Enhanced queue are handed the observer's last crossing.
TEST_F(RecordingHooks, LaterLapsStartAtTheLastCrossingNotAtTheRaceStart) {
    record();
    runtime::EnhancedBestBook book({session_.trackIdentity(), 1, 1});
    ASSERT_TRUE(session_.startEnhancedRecording(book, {kOwner, 0, 0}));
    image().writeByte(0x1BBCC, 0);  // the game shows the running lap, not the last one
    image().writeByte(0x1BBAF, 0);
    const std::uint32_t slot = image().readByte(0x5EB79);
    const auto lineAt = [&](std::int64_t time) {
        return runtime::EnhancedClock::stateAt(scene().enhancedClock.copy(), nullptr, time);
    };
    // The crossing just placed starts the running lap, which is `running` old at its tick's end.
    const auto lapStartsAt = [&](const runtime::EnhancedTimingSnapshot& crossing,
                                 std::int64_t running) {
        EXPECT_EQ(scene().lapObserver.lastCrossing(), crossing);
        EXPECT_EQ(scene().enhancedClock.current().lapStart, crossing);
        EXPECT_EQ(lineAt(crossing.frameTime).first,
                  (runtime::EnhancedClockLine{running, true, false}));
    };

    // Crossing 1 (the race start): 1,000 of 4,000 units before the line, 30,000 into tick 10.
    crossLine(10, 1'000, 1);
    // Crossing 2: 3,000 of 4,000 units before the line, 90,000 into tick 20.
    driveOn(12, 19);
    crossLine(20, 3'000, 2, {0x00, 0x01, 0x26});
    // At the end of tick 21 the running lap is 30,000 old (from the race start it would be
    // 1,290,000); lap 1, 2,490,000 - 1,230,000, is the best so far.
    lapStartsAt({2'520'000, 2'490'000, 0, 0, slot, 0}, 30'000);
    EXPECT_EQ(lineAt(2'520'000).second, (runtime::EnhancedClockLine{1'260'000, true, false}));

    // Crossing 4 after crossing 2 is no timed lap and ends the timed race, yet it still starts
    // the next lap: 2,000 of 4,000 units before the line, 60,000 into tick 30.
    driveOn(22, 29);
    crossLine(30, 2'000, 4, {0x00, 0x01, 0x20});
    // Handed the race start, which this crossing clears, the clock would keep crossing 1 and
    // show 2,490,000.
    lapStartsAt({3'720'000, 3'660'000, 0, 0, slot, 0}, 60'000);
    // The Enhanced ghosts start at crossings 1, 2 and 4; the one of crossing 4, which brought no
    // lap result, takes its start from the last crossing alone.
    const runtime::GhostPlaybackQueue& queue = scene().lapRecorder->enhancedQueue();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].startTime, 1'230'000);
    EXPECT_EQ(queue[1].startTime, 2'490'000);
    EXPECT_EQ(queue[2].startTime, 3'660'000);
    EXPECT_NE(queue[2].recording, nullptr) << "lap 1 is the Enhanced best it plays";
}

TEST_F(RecordingHooks, ACrossingInTheFirstTickHasNoFrameBeforeIt) {
    carAt(0, 2, 0x080, 3'000);
    lapEvent(1);
    EXPECT_EQ(scene().lapObserver.lastCrossing()->status, runtime::kCrossingNoPreviousFrame);
    EXPECT_EQ(scene().lapObserver.lastCrossing()->crossingTime, 0);
}

TEST_F(RecordingHooks, ObservationsOfARestartAreStampedATickLater) {
    scene().tickCount = 30;
    scene().restartsAtTickStart = 2;
    scene().state.restartCount = 3;
    image().writeWord(0x1BD38, 0x0400);
    image().writeByte(0x1BBD1, 0);
    const runtime::TimingObservation timing = readTimingObservation(scene(), image());
    EXPECT_EQ(timing.frameTime, 31 * 120'000);
    EXPECT_TRUE(timing.restartedThisTick);
    EXPECT_EQ(timing.restartCounter, 3u);
    const runtime::MovementObservation movement = readMovementObservation(scene(), image());
    EXPECT_EQ(movement.frameTime, 31 * 120'000);
    EXPECT_TRUE(movement.restartedThisTick);
    EXPECT_TRUE(movement.fadeWordFlag);
    EXPECT_FALSE(movement.bridge) << "only the bridge track has a bridge";
    scene().state.restartCount = 2;
    EXPECT_EQ(readTimingObservation(scene(), image()).frameTime, 30 * 120'000);
}

TEST_F(RecordingHooks, TheDriverRecordIsTheSlotsNameAndRaceTotal) {
    image().writeByte(0x5EB79, 3);
    for (std::uint32_t k = 0; k < 12; ++k) {
        image().writeByte(0x1ECAB + 16 * 3 + k, static_cast<std::uint8_t>('A' + k));
    }
    image().writeByte(0x1C908 + 15, 0x01);
    image().writeByte(0x1C920 + 15, 0x02);
    image().writeByte(0x1C938 + 15, 0x03);
    const runtime::LapDriverRecord record = readLapDriverRecord(image());
    EXPECT_TRUE(record.valid);
    EXPECT_EQ(record.driverSlot, 3u);
    EXPECT_EQ(record.name[0], 'A');
    EXPECT_EQ(record.name[11], 'L');
    EXPECT_EQ(record.raceTotal, (runtime::HallBcdTime{0x01, 0x02, 0x03}));
    image().writeByte(0x5EB79, 12);
    EXPECT_EQ(readLapDriverRecord(image()), runtime::LapDriverRecord{});
}

TEST_F(RecordingHooks, TheHallCaptureTakesOnlyLapsOfAValidDriverRecord) {
    std::vector<runtime::LapCompletion> taken;
    runtime::HallCaptureContext context;
    session_.startHallCapture({}, false, [&](const runtime::HallCaptureContext& c) {
        context = c;
        return [&](runtime::LapCompletion completion, const runtime::LapDriverRecord&) {
            taken.push_back(std::move(completion));
        };
    });
    ASSERT_TRUE(scene().lapRecorder) << "a recorder for the track alone";
    EXPECT_EQ(scene().lapRecorder->track(), 0u);
    EXPECT_EQ(context.lapBoard.raceKind, 0);
    carAt(10, 1, 0x380, -1'000);
    carAt(11, 2, 0x080, 3'000);
    lapEvent(1);
    carAt(20, 1, 0x380, -1'000);
    carAt(21, 2, 0x080, 3'000);
    lapEvent(2, {0x00, 0x10, 0x00});
    EXPECT_EQ(taken.size(), 1u);
    image().writeByte(0x5EB79, 12);
    carAt(30, 1, 0x380, -1'000);
    carAt(31, 2, 0x080, 3'000);
    lapEvent(3, {0x00, 0x10, 0x00});
    EXPECT_EQ(taken.size(), 1u) << "no driver record, no Hall lap";
    EXPECT_EQ(logicErrorOf([&] { session_.startHallCapture({}, false, {}); }),
              "Hall capture requires a new live scene");
}

// A Hall capture that fails leaves the scene as it was, so that it can be started again.
TEST_F(RecordingHooks, AFailedHallCaptureLeavesTheSceneUnchanged) {
    int made = 0;
    const runtime::HallCaptureFactory refusing =
        [&](const runtime::HallCaptureContext&) -> runtime::HallCaptureSink {
        ++made;
        throw std::runtime_error("no sink");
    };
    const runtime::HallCaptureFactory accepting = [&](const runtime::HallCaptureContext&) {
        ++made;
        return [](runtime::LapCompletion, const runtime::LapDriverRecord&) {};
    };
    const auto unchanged = [&](const runtime::LapRecorder* recorder) {
        EXPECT_EQ(scene().lapRecorder.get(), recorder);
        EXPECT_FALSE(scene().hallCapture);
        EXPECT_FALSE(scene().hallCaptureStarted);
    };

    // A track the recorder cannot take fails before the sink is made.
    image().writeByte(0x1CA33, 8);
    EXPECT_EQ(invalidArgumentOf([&] { session_.startHallCapture({}, false, accepting); }),
              "Invalid lap recording track");
    EXPECT_EQ(made, 0);
    unchanged(nullptr);
    image().writeByte(0x1CA33, 0);

    // The sink's own failure: no track-only recorder is left behind, and an existing one stays.
    EXPECT_EQ(
        thrownMessage<std::runtime_error>([&] { session_.startHallCapture({}, false, refusing); }),
        "no sink");
    unchanged(nullptr);
    record();
    const runtime::LapRecorder* career = scene().lapRecorder.get();
    EXPECT_THROW(session_.startHallCapture({}, false, refusing), std::runtime_error);
    unchanged(career);

    session_.startHallCapture({}, false, accepting);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(scene().lapRecorder.get(), career) << "the career recorder serves the capture";
    EXPECT_TRUE(scene().hallCapture);
    EXPECT_TRUE(scene().hallCaptureStarted);
}

TEST_F(RecordingHooks, LapRecordingMustMatchTheRace) {
    const std::uint64_t identity = session_.trackIdentity();
    const auto refused = [&](runtime::LapRecordingContext context) {
        return invalidArgumentOf([&] { session_.startLapRecording(library_, context); });
    };
    EXPECT_EQ(refused({kOwner, 1, false, false, identity}), "Lap context differs from native race");
    EXPECT_EQ(refused({kOwner, 0, true, false, identity}), "Lap context differs from native race");
    EXPECT_EQ(refused({kOwner, 0, false, true, identity}), "Lap context differs from native race");
    EXPECT_EQ(refused({kOwner, 0, false, false, identity + 1}),
              "Ghost track identity differs from native data");
    EXPECT_FALSE(scene().lapRecorder);
    // A zero identity is the session's.
    ASSERT_TRUE(session_.startLapRecording(library_, {kOwner, 0, false, false, 0}));
    carAt(10, 1, 0x380, -1'000);
    carAt(11, 2, 0x080, 3'000);
    lapEvent(1);
    carAt(20, 1, 0x380, -1'000);
    carAt(21, 2, 0x080, 3'000);
    lapEvent(2, {0x00, 0x10, 0x00});
    EXPECT_EQ(library_.find({kOwner, 0, 0})->trackIdentity, identity);
}

TEST_F(RecordingHooks, EnhancedRecordingNeedsTheRacesLapRecorderAndTrackData) {
    runtime::EnhancedBestBook book({session_.trackIdentity(), 1, 1});
    const runtime::PersonalBestKey key{kOwner, 0, 0};
    const std::string differs = "Enhanced PB context differs from native race";
    EXPECT_EQ(invalidArgumentOf([&] { session_.startEnhancedRecording(book, key); }), differs);
    record();
    EXPECT_EQ(invalidArgumentOf([&] {
                  session_.startEnhancedRecording(book, {kOwner, 1, 0});
              }),
              differs);
    EXPECT_EQ(invalidArgumentOf([&] {
                  session_.startEnhancedRecording(book, {kOwner, 0, 1});
              }),
              differs);
    runtime::EnhancedBestBook otherTrack({session_.trackIdentity() + 1, 1, 1});
    EXPECT_EQ(invalidArgumentOf([&] { session_.startEnhancedRecording(otherTrack, key); }),
              differs);
    runtime::EnhancedBestBook otherRules({session_.trackIdentity(), 2, 1});
    EXPECT_EQ(invalidArgumentOf([&] { session_.startEnhancedRecording(otherRules, key); }),
              differs);
    EXPECT_TRUE(session_.startEnhancedRecording(book, key));
}

TEST_F(RecordingHooks, ALocalChampionshipRecordsNoLapsButMayCaptureForTheHall) {
    ChipRamImage championship = test::raceReadyImageOnTrack(0);
    championship.writeByte(0x5EB76, 1);
    begin(championship);
    EXPECT_FALSE(session_.startLapRecording(library_, {kOwner, 0, false, false, 0}));
    runtime::EnhancedBestBook book({session_.trackIdentity(), 1, 1});
    EXPECT_FALSE(session_.startEnhancedRecording(book, {kOwner, 0, 0}));
    EXPECT_FALSE(scene().lapRecorder);
    session_.startHallCapture({}, false, {});
    EXPECT_TRUE(scene().lapRecorder);
}

TEST_F(RecordingHooks, EveryStartNeedsAScene) {
    LiveSession empty;
    runtime::EnhancedBestBook book({1, 1, 1});
    EXPECT_EQ(logicErrorOf([&] {
                  empty.startLapRecording(library_, {kOwner, 0, false, false, 0});
              }),
              "Lap recording requires a live scene");
    EXPECT_EQ(logicErrorOf([&] {
                  empty.startEnhancedRecording(book, {kOwner, 0, 0});
              }),
              "Enhanced recording requires a live scene");
    EXPECT_EQ(logicErrorOf([&] { empty.startHallCapture({}, false, {}); }),
              "Hall capture requires a new live scene");
    EXPECT_EQ(logicErrorOf([&] { empty.setEnhancedTargets(std::nullopt, std::nullopt); }),
              "Enhanced record targets require race entry");
    EXPECT_FALSE(empty.lapRecorderContext());
    EXPECT_NO_THROW(empty.clearCareerPbGhost());
    EXPECT_NO_THROW(empty.clearEnhancedPbTarget());
}

TEST_F(RecordingHooks, TargetsAreSetBeforeTheFirstTickAndShownAtOnce) {
    runtime::RankedEnhancedTime target;
    target.elapsed = target.total = 65'006'500;
    target.status = 0;
    target.valid = true;
    session_.setEnhancedTargets(target, std::nullopt);
    EXPECT_EQ(session_.enhancedClockAt(0.0, true).second,
              (runtime::EnhancedClockLine{65'006'500, true, false}));
    ASSERT_TRUE(session_.advanceLiveTick(0, 0, kOriginalDrivingControls));
    EXPECT_EQ(session_.enhancedClockAt(1.0, true).second.time, 65'006'500);
    EXPECT_EQ(logicErrorOf([&] { session_.setEnhancedTargets(std::nullopt, std::nullopt); }),
              "Enhanced record targets require race entry");
}

TEST_F(RecordingHooks, PositionsMustBeFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(invalidArgumentOf([&] { session_.enhancedClockAt(nan, true); }),
              "Invalid Enhanced clock presentation position");
    EXPECT_EQ(invalidArgumentOf(
                  [&] { session_.ghostPoseAt(std::numeric_limits<double>::infinity(), true); }),
              "Invalid ghost presentation position");
    EXPECT_FALSE(session_.ghostPoseAt(0.5, true).valid) << "no lap recorder";
    EXPECT_NO_THROW(session_.enhancedClockAt(-3.0, true)) << "clamped to the older frame";
}

TEST_F(RecordingHooks, QuittingStopsTheLapRecording) {
    record();
    carAt(10, 1, 0x380, -1'000);
    carAt(11, 2, 0x080, 3'000);
    lapEvent(1);
    ASSERT_TRUE(scene().lapRecorder->lapInProgress());
    session_.quitRace();
    EXPECT_FALSE(scene().lapRecorder->lapInProgress());
    EXPECT_TRUE(scene().lapObserver.disabled());
    carAt(20, 1, 0x380, -1'000);
    carAt(21, 2, 0x080, 3'000);
    lapEvent(2, {0x00, 0x10, 0x00});
    EXPECT_EQ(library_.find({kOwner, 0, 0}), nullptr);
}

}  // namespace
}  // namespace tvn
