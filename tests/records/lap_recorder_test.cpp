/*
 * Drives a LapRecorder with made-up movement and checks the laps, ghosts and queues that come out.
 * Drive keeps the clock: each tick hands one observation to the recorder, and cross adds the two
 * ticks around the line and then the lap event. A closed lap reaches the test through the
 * completion callback, while stored bests are read from the GhostLibrary or EnhancedBestBook that
 * the test owns. The expected times follow from counting ticks of 120,000 microseconds, so an
 * added or removed tick shifts the numbers after it.
 */
#include "records/lap/lap_recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/synthetic_trig_tables.h"
#include "fixtures/thrown_message.h"
#include "record_fixtures.h"
#include "records/ghost/ghost_lap_file.h"

namespace tvn::runtime {
namespace {

using fixtures::invalidArgumentOf;

// Built on first use and kept for the whole run, so the reference stays good for every recorder.
const QuarterCosineTable& cosineTable() {
    static const QuarterCosineTable table = fixtures::syntheticQuarterCosine();
    return table;
}

const std::string kOwner = test_records::kOwner;
constexpr std::uint64_t kIdentity = test_records::kTrackIdentity;

// The defaults match the library key {kOwner, 3, 0} that the tests look up. A test changes the
// track or the competition flag to leave that case.
LapRecordingContext context(std::uint32_t track = 3, bool competition = false) {
    return LapRecordingContext{kOwner, track, false, competition, kIdentity};
}

// A car on a track of ten segments of 0x400 progress units, the line between segments 0 and 1.
// Each crossing spends one tick on segment 0 at 0x380 and one on segment 1 at 0x80: the line
// lies halfway, 60,000 microseconds into the crossing tick.
class Drive {
public:
    explicit Drive(LapRecorder& recorder) : recorder_(recorder) {}

    // Builds the observation for the current tick without sending it or moving the clock, so a
    // test can spoil a field first.
    MovementObservation at(std::uint32_t segment, std::uint32_t progress) const {
        MovementObservation o;
        o.frameTime = tick_ * 120'000;
        o.x = static_cast<std::uint32_t>(0x100'0000 + 0x100 * tick_);
        o.y = 0x1'0000;
        o.z = 0x200'0000;
        // The cast wraps the angle: after 0x400 ticks, 0x40 * 0x400 = 0x10000 becomes 0. The
        // sample limit test runs far past that.
        o.yaw = static_cast<std::uint16_t>(0x40 * tick_);
        o.fadeWord = 0x300;
        o.segment = segment;
        o.segmentLength = 0x400;
        o.startSegment = 1;
        o.segmentCount = 10;
        o.progress = progress;
        o.restartCounter = restarts_;
        o.holdAcceleration = hold_;
        if (bridge_) {
            o.bridge = bridge_;
        }
        return o;
    }
    // The time is taken before the count goes up, so the first observation is at 0. The default
    // segment 5 lies away from the line.
    void tick(std::uint32_t segment = 5, std::uint32_t progress = 0) {
        recorder_.observeMovement(at(segment, progress));
        ++tick_;
    }
    void ticks(int n) {
        for (int k = 0; k < n; ++k) {
            tick();
        }
    }
    // The two ticks of a crossing, then the lap event.
    void cross(std::uint8_t count, HallBcdTime time = {0x00, 0x01, 0x23},
               const LapCompletionCallback& callback = {},
               const std::optional<EnhancedLapTimes>& enhanced = std::nullopt,
               const std::optional<EnhancedTimingSnapshot>& last = std::nullopt) {
        // Both observations must come before the event, because the recorder places the crossing
        // between the last two it was given. Starting at tick n, the crossing falls at n * 120,000
        // + 60,000 and its frame at (n + 1) * 120,000.
        tick(0, 0x380);
        tick(1, 0x80);
        recorder_.onLapCrossing(LapEventBlock{count, time, count != 1, true}, callback, enhanced,
                                last);
    }
    void restart() { ++restarts_; }
    void hold(std::uint32_t value) { hold_ = value; }
    void bridge(std::optional<GhostBridgeRecord> record) { bridge_ = std::move(record); }
    std::int64_t tickCount() const { return tick_; }

private:
    LapRecorder& recorder_;
    std::int64_t tick_ = 0;
    std::uint32_t restarts_ = 0;
    std::uint32_t hold_ = 1;
    std::optional<GhostBridgeRecord> bridge_;
};

TEST(LapRecorder, RecordsALapFromOneCrossingToTheNext) {
    GhostLibrary library;
    LapRecorder recorder(library, context(), cosineTable());
    Drive drive(recorder);
    std::vector<LapCompletion> completions;
    const LapCompletionCallback collect = [&](LapCompletion c) {
        completions.push_back(std::move(c));
    };
    drive.tick();
    // The callback is passed here as well, to prove that the first crossing does not call it.
    drive.cross(1, {}, collect);  // ticks 1 and 2: the race's first crossing
    EXPECT_TRUE(completions.empty()) << "the first crossing closes nothing";
    ASSERT_TRUE(recorder.lapInProgress());
    // Tick 2 is at 240,000 and the line lies 60,000 before it. The fourth field is 0 because cross
    // sends false as the event's third field for count 1; the crossing cases below send true and
    // get an estimate.
    EXPECT_EQ(recorder.lapInProgress()->start,
              (LapCrossingRecord{240'000, 180'000, 0x80, 0, true, false}));
    drive.ticks(8);
    // A single tick is enough to add the second acceleration mode checked on the ghost below.
    drive.hold(0);  // one tick without the hold input
    drive.tick();
    drive.hold(1);
    drive.cross(2, {0x00, 0x01, 0x23}, collect);  // ticks 12 and 13

    ASSERT_EQ(completions.size(), 1u);
    const LapCompletion& done = completions[0];
    EXPECT_EQ(done.crossingCount, 2);
    ASSERT_TRUE(done.lap);
    // 1 + 8 + 1 ticks after the start crossing's tick, and the two of the crossing before it.
    EXPECT_EQ(done.lap->samples.size(), 13u);
    // Sample times count from the crossing, not from the first sample. The tick before the line is
    // at 120,000, hence 120,000 - 180,000 = -60,000.
    EXPECT_EQ(done.lap->samples.front().time, -60'000);
    EXPECT_EQ(done.lap->samples.back().time, 13 * 120'000 - 180'000);
    EXPECT_EQ(done.lap->start.crossingTime, 180'000);
    // (0x80 XOR 0xFF) x 13 / 256 = 6 hundredths of the crossing tick before the line.
    EXPECT_EQ(done.lap->end, (LapCrossingRecord{1'560'000, 1'500'000, 0x80, 6, true, false}));
    // Measured between the two crossings, not the frames: 1,500,000 - 180,000.
    EXPECT_EQ(done.lap->elapsed, 1'320'000);
    EXPECT_EQ(done.lap->lapTime, (HallBcdTime{0x00, 0x01, 0x23}));
    // No Enhanced times were passed to cross, so the completion carries neither times nor a
    // recording.
    EXPECT_FALSE(done.enhanced);
    EXPECT_FALSE(done.recording);

    const auto ghost = library.find({kOwner, 3, 0});
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(recorder.counters().originalBestsStored, 1u);
    // The BCD time 0:01.23 becomes 1 * 100 + 23 hundredths.
    EXPECT_EQ(ghost->hundredths, 123u);
    EXPECT_EQ(ghost->accelerationModes, kAccelerationHold | kAccelerationOtherThanHold);
    EXPECT_EQ(ghost->trackIdentity, kIdentity);
    // The cast compares only the RecordedLap part, leaving out what the ghost adds, such as its
    // owner's track identity and hundredths.
    EXPECT_EQ(static_cast<const RecordedLap&>(*ghost), *done.lap);
    EXPECT_NO_THROW(writeGhostLap(*ghost)) << "a recorded ghost can be saved";
    // The next lap started at the crossing.
    EXPECT_EQ(recorder.lapInProgress()->start.crossingTime, 1'500'000);
    // Ticks 12 and 13 belong to both laps: they end the closed one and open the next.
    EXPECT_EQ(recorder.lapInProgress()->samples.size(), 2u);
}

// The set function edits an ordinary halfway crossing in place, so each case states only what
// differs from it.
struct CrossingCase {
    const char* name;
    std::function<void(MovementObservation& previous, MovementObservation& current)> set;
    LapCrossingRecord expected;  // of a timed crossing in the tick from 120,000 to 240,000
};

class LapRecorderCrossing : public testing::TestWithParam<CrossingCase> {};

TEST_P(LapRecorderCrossing, IsPlacedInsideItsTickWhenTheSegmentsAllowIt) {
    GhostLibrary library;
    LapRecorder recorder(library, context(), cosineTable());
    Drive drive(recorder);
    drive.tick();
    MovementObservation previous = drive.at(0, 0x380);
    // at() does not move the clock, so both observations would carry 120,000. The times are set by
    // hand to put the crossing tick between 120,000 and 240,000.
    previous.frameTime = 120'000;
    MovementObservation current = drive.at(1, 0x80);
    current.frameTime = 240'000;
    // The edits come after the times are set, so a case can also change a frame time, and before
    // the recorder sees either observation.
    GetParam().set(previous, current);
    recorder.observeMovement(previous);
    recorder.observeMovement(current);
    // The third field is true although this is count 1, which makes the recorder fill in the
    // estimate of hundredths.
    recorder.onLapCrossing(LapEventBlock{1, {}, true, true}, {}, std::nullopt, std::nullopt);
    ASSERT_TRUE(recorder.lapInProgress());
    EXPECT_EQ(recorder.lapInProgress()->start, GetParam().expected);
}

using M = MovementObservation;

// A crossing is placed inside its tick only if the two frames fit together; otherwise it takes the
// frame time 240,000 and its fifth field is false. The estimate is worked out either way. It is 0
// from progress 0xFF upwards, as the cases with 0x100 and 0x400 show. With 0x100 the line is met
// after 0x80 of 0x180 units, a third of the tick.
INSTANTIATE_TEST_SUITE_P(
    Cases, LapRecorderCrossing,
    testing::Values(
        // 0x80 of the 0x100 units of the tick lay before the line.
        CrossingCase{"Halfway", [](M&, M&) {}, {240'000, 180'000, 0x80, 6, true, false}},
        // 1 of 3 units: 40,000 microseconds; progress 0xFF gives the smallest estimate.
        CrossingCase{"AThird",
                     [](M& p, M& c) {
                         p.progress = 0x3FF;
                         // The estimate is (0x02 XOR 0xFF) * 13 / 256 = 253 * 13 / 256, cut down
                         // to 12.
                         c.progress = 2;
                     },
                     {240'000, 160'000, 2, 12, true, false}},
        // At the line already when the tick began: the crossing is the tick's start.
        CrossingCase{"OnTheLineAtThePreviousFrame",
                     [](M& p, M& c) {
                         // The full segment length is still accepted for the previous frame, while
                         // 0x401 is refused below. The current frame must stay under it, so 0x400
                         // is refused there.
                         p.progress = 0x400;
                         c.progress = 0xFF;
                     },
                     {240'000, 120'000, 0xFF, 0, true, false}},
        CrossingCase{"FarPastTheLine",
                     [](M&, M& c) { c.progress = 0x100; },
                     {240'000, 160'000, 0x100, 0, true, false}},
        CrossingCase{"RestartedTick",
                     [](M&, M& c) { c.restartedThisTick = true; },
                     {240'000, 240'000, 0x80, 6, false, true}},
        CrossingCase{"RestartCountersDiffer",
                     [](M&, M& c) { c.restartCounter = 1; },
                     {240'000, 240'000, 0x80, 6, false, false}},
        CrossingCase{"NotOnTheStartSegment",
                     [](M&, M& c) { c.segment = 2; },
                     {240'000, 240'000, 0x80, 6, false, false}},
        CrossingCase{"NotFromThePreviousSegment",
                     [](M& p, M&) { p.segment = 9; },
                     {240'000, 240'000, 0x80, 6, false, false}},
        CrossingCase{"PreviousPastItsSegment",
                     [](M& p, M&) { p.progress = 0x401; },
                     {240'000, 240'000, 0x80, 6, false, false}},
        CrossingCase{"CurrentPastItsSegment",
                     [](M&, M& c) { c.progress = 0x400; },
                     {240'000, 240'000, 0x400, 0, false, false}},
        CrossingCase{"SameFrameTime",
                     [](M& p, M&) { p.frameTime = 240'000; },
                     {240'000, 240'000, 0x80, 6, false, false}},
        CrossingCase{"NoDistance",
                     [](M& p, M& c) {
                         // Nothing is left before the line and nothing has been covered after it.
                         // The distance of 0 could not be divided by, so the frame time is used.
                         p.progress = 0x400;
                         c.progress = 0;
                     },
                     {240'000, 240'000, 0, 12, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LapRecorder, OnlyALapOneCrossingLongIsClosed) {
    GhostLibrary library;
    LapRecorder recorder(library, context(), cosineTable());
    Drive drive(recorder);
    int completions = 0;
    const LapCompletionCallback count = [&](LapCompletion) { ++completions; };
    drive.cross(1, {}, count);
    drive.ticks(5);
    // Count 3 does not follow count 1, so no lap is closed, but a new one starts here. That is why
    // count 4 closes a lap below.
    drive.cross(3, {0x00, 0x01, 0x00}, count);  // a skipped crossing
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(library.find({kOwner, 3, 0}), nullptr);
    drive.ticks(5);
    drive.cross(4, {0x00, 0x01, 0x00}, count);
    EXPECT_EQ(completions, 1);
    EXPECT_NE(library.find({kOwner, 3, 0}), nullptr);
}

TEST(LapRecorder, OffersOnlyFasterLapsAndStopsOfferingWhenCleared) {
    GhostLibrary library;
    LapRecorder recorder(library, context(), cosineTable());
    Drive drive(recorder);
    drive.cross(1);
    drive.ticks(5);
    drive.cross(2, {0x00, 0x01, 0x00});
    drive.ticks(5);
    // An equal time does not replace the ghost: the earlier lap keeps its place.
    drive.cross(3, {0x00, 0x01, 0x00});  // as fast: no new ghost
    EXPECT_EQ(recorder.counters().originalBestsStored, 1u);
    const auto first = library.find({kOwner, 3, 0});
    drive.ticks(5);
    // 99 hundredths against 100, the smallest gain the clock can show.
    drive.cross(4, {0x00, 0x00, 0x99});  // a hundredth faster
    EXPECT_EQ(recorder.counters().originalBestsStored, 2u);
    EXPECT_NE(library.find({kOwner, 3, 0}), first);

    // Clearing does three things: it empties the library entry, takes the lap out of entries
    // already queued, and keeps the lap now running from being offered.
    recorder.clearOriginalBest();
    EXPECT_EQ(library.find({kOwner, 3, 0}), nullptr);
    for (const GhostPlayback& entry : recorder.originalQueue()) {
        EXPECT_EQ(entry.lap, nullptr);
    }
    drive.ticks(5);
    drive.cross(5, {0x00, 0x01, 0x50});  // the lap running at the clear is not offered
    EXPECT_EQ(library.find({kOwner, 3, 0}), nullptr);
    drive.ticks(5);
    // This lap began after the clear, so it is offered. At 1.50 it is slower than the 0.99 stored
    // before, and is kept because the library is empty.
    drive.cross(6, {0x00, 0x01, 0x50});
    EXPECT_NE(library.find({kOwner, 3, 0}), nullptr);
    // The counter covers the recorder's whole life: clearing does not set it back.
    EXPECT_EQ(recorder.counters().originalBestsStored, 3u);
}

TEST(LapRecorder, QueuesTheGhostToRaceAtEveryCrossing) {
    GhostLibrary library;
    LapRecorder recorder(library, context(), cosineTable());
    Drive drive(recorder);
    drive.cross(1);
    ASSERT_EQ(recorder.originalQueue().size(), 1u);
    // Without an opening tick the crossing uses ticks 0 and 1, so it falls at 60,000.
    EXPECT_EQ(recorder.originalQueue()[0].startTime, 60'000);
    EXPECT_EQ(recorder.originalQueue()[0].lap, nullptr) << "no ghost yet";
    for (std::uint8_t count = 2; count <= 6; ++count) {
        drive.ticks(5);
        // The BCD hundredths run 0x70, 0x60, 0x50, 0x40, 0x30, so every lap is faster than the
        // last and becomes the new ghost.
        drive.cross(count, {0x00, 0x01, static_cast<std::uint8_t>(0x10 * (9 - count))});
    }
    ASSERT_EQ(recorder.originalQueue().size(), 4u) << "the four newest";
    // The newest entry holds the ghost from the lap that the same crossing closed, so storing has
    // to come before queueing.
    EXPECT_EQ(recorder.originalQueue().back().lap, library.find({kOwner, 3, 0}));
    EXPECT_TRUE(recorder.enhancedQueue().empty()) << "no Enhanced book";

    // The ghost races from the crossing's time.
    const std::int64_t start = recorder.originalQueue().back().startTime;
    const GhostPoseReading reading =
        recorder.ghostPoseAt(start + 120'000, true, GhostQueue::Original);
    ASSERT_TRUE(reading.valid);
    EXPECT_EQ(reading.timeIntoLap, 120'000);
    EXPECT_EQ(reading.lap, recorder.originalQueue().back().lap);
    // The Enhanced queue is empty here, so asking it gives an invalid reading, not the Original
    // ghost.
    EXPECT_FALSE(recorder.ghostPoseAt(start + 120'000, true, GhostQueue::Enhanced).valid);

    // In a competition race there is no personal-best ghost to race.
    GhostLibrary other;
    LapRecorder competition(other, context(3, true), cosineTable());
    Drive race(competition);
    race.cross(1);
    race.ticks(5);
    race.cross(2);
    race.ticks(5);
    race.cross(3);
    // The competition lap is still stored as a ghost; only the queue entries stay without one.
    EXPECT_NE(other.find({kOwner, 3, 0}), nullptr);
    for (const GhostPlayback& entry : competition.originalQueue()) {
        EXPECT_EQ(entry.lap, nullptr);
    }
}

// Agrees with context() in every field that the recorder compares. The refusal checks copy it and
// change one field at a time.
std::shared_ptr<const PinnedGhostTarget> pinnedTarget() {
    auto target = std::make_shared<PinnedGhostTarget>();
    target->board = HallBoardKey{3, 0, 0};
    target->contentId = kIdentity;
    target->rulesId = 1;
    target->lap = std::make_shared<RecordedLap>(test_records::recordedLap(3));
    return target;
}

TEST(LapRecorder, RacesAPinnedHallGhostOfItsOwnContextOnly) {
    GhostLibrary library;
    const auto pinned = pinnedTarget();
    LapRecorder recorder(library, context(), cosineTable(), pinned);
    Drive drive(recorder);
    drive.cross(1);
    drive.ticks(5);
    drive.cross(2);
    for (const GhostPlayback& entry : recorder.originalQueue()) {
        // This holds from the first crossing on, before any lap was stored, and a lap driven later
        // does not displace the target.
        EXPECT_EQ(entry.lap, pinned->lap);
    }
    recorder.clearOriginalBest();
    EXPECT_EQ(recorder.originalQueue().back().lap, pinned->lap) << "a pinned ghost stays";
    const GhostPoseReading reading = recorder.ghostPoseAt(recorder.originalQueue().back().startTime,
                                                          false, GhostQueue::Original);
    EXPECT_EQ(reading.pinnedOriginal, pinned);

    // Gives the message of the refusal, or an empty string when the recorder accepts the target.
    const auto refused = [&](LapRecordingContext c, PinnedGhostTarget t) {
        return invalidArgumentOf([&] {
            LapRecorder r(library, c, cosineTable(), std::make_shared<PinnedGhostTarget>(t));
        });
    };
    const std::string differs = "Hall target differs from Practice context";
    PinnedGhostTarget t = *pinned;
    // The target itself is unchanged here: a competition context is enough to refuse it.
    EXPECT_EQ(refused(context(3, true), t), differs);
    t.board.track = 4;
    EXPECT_EQ(refused(context(), t), differs);
    // Starting again from the good target leaves only the next field wrong, so each refusal has
    // one cause.
    t = *pinned;
    t.board.super = 1;
    EXPECT_EQ(refused(context(), t), differs);
    t = *pinned;
    t.contentId += 1;
    EXPECT_EQ(refused(context(), t), differs);
    t = *pinned;
    t.rulesId = 2;
    EXPECT_EQ(refused(context(), t), differs);
    // The unchanged target passes, which shows that the refusals above came from the changed
    // fields.
    EXPECT_EQ(refused(context(), *pinned), "");

    LapRecordingContext noOwner = context();
    noOwner.owner.clear();
    EXPECT_EQ(invalidArgumentOf([&] { LapRecorder r(library, noOwner, cosineTable()); }),
              "Invalid lap recording context");
    EXPECT_EQ(invalidArgumentOf([&] { LapRecorder r(library, context(8), cosineTable()); }),
              "Invalid lap recording context");
    // The track-only factory has the same limit on the track but reports it with a message of its
    // own.
    EXPECT_EQ(invalidArgumentOf([&] { LapRecorder::forTrackOnly(8, cosineTable()); }),
              "Invalid lap recording track");
}

// The Enhanced times of a lap between two of the drive's crossings.
EnhancedLapTimes enhancedLap(std::int64_t startCrossing, std::int64_t endCrossing,
                             std::uint32_t endStatus = 0) {
    EnhancedLapTimes times;
    // The frame time is 60,000 after the crossing because Drive meets the line halfway through a
    // tick.
    times.start = {startCrossing + 60'000, startCrossing, 0, 0, 2, 0};
    times.end = {endCrossing + 60'000, endCrossing, 0, 0, 2, endStatus};
    // Derived from the two ends, so a nonzero endStatus also makes the lap unfit for ranking.
    times.lap = rankedEnhancedTimeBetween(times.start, times.end);
    return times;
}

TEST(LapRecorder, OffersEnhancedLapsToTheBookAndRacesItsBest) {
    GhostLibrary library;
    EnhancedBestBook book(test_records::compatibility());
    LapRecorder recorder(library, context(), cosineTable());
    const PersonalBestKey key{kOwner, 3, 0};
    // Attached before the first crossing, so that this crossing already queues an Enhanced entry.
    recorder.attachEnhancedContext(book, key);
    Drive drive(recorder);
    std::vector<LapCompletion> completions;
    const LapCompletionCallback collect = [&](LapCompletion c) {
        completions.push_back(std::move(c));
    };
    // The first crossing closes no lap and so has no Enhanced lap times. Its snapshot goes in
    // through the last argument and gives the queue its start time.
    const EnhancedTimingSnapshot first{120'000, 60'000, 0, 0, 2, 0};
    drive.cross(1, {}, collect, std::nullopt, first);
    ASSERT_EQ(recorder.enhancedQueue().size(), 1u);
    EXPECT_EQ(recorder.enhancedQueue()[0].startTime, 60'000);
    drive.ticks(5);
    // The second crossing uses ticks 7 and 8, so it falls at 7 * 120,000 + 60,000 = 900,000, and
    // the lap takes 840,000 microseconds.
    const EnhancedLapTimes lap1 = enhancedLap(60'000, 900'000);
    drive.cross(2, {0x00, 0x00, 0x72}, collect, lap1);
    ASSERT_EQ(completions.size(), 1u);
    ASSERT_NE(completions[0].recording, nullptr);
    EXPECT_EQ(completions[0].enhanced, lap1);
    EXPECT_EQ(recorder.counters().enhancedBestsStored, 1u);
    const auto best = book.find(key);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->time, lap1.lap);
    // The book and the completion share one recording; the same object is expected, not an equal
    // copy.
    EXPECT_EQ(best->recording, completions[0].recording);
    // The recording counts from the Enhanced start crossing: here the same as the Original one.
    EXPECT_EQ(best->recording->samples.front().time, -60'000);
    // The new best races at once, from the crossing that ended its own lap.
    EXPECT_EQ(recorder.enhancedQueue().back().startTime, 900'000);
    EXPECT_EQ(recorder.enhancedQueue().back().recording, best->recording);

    // An end crossing that could not be placed: no best, and an entry without a recording.
    drive.ticks(5);
    drive.cross(3, {0x00, 0x00, 0x60}, collect, enhancedLap(900'000, 1'740'000, 4));
    EXPECT_EQ(recorder.counters().enhancedBestsStored, 1u);
    EXPECT_EQ(completions[1].recording, nullptr);
    EXPECT_EQ(recorder.enhancedQueue().back().recording, nullptr);

    // Empties the book's entry and also takes the recording out of entries already queued.
    recorder.clearEnhancedBest();
    EXPECT_EQ(book.find(key), nullptr);
    for (const GhostPlayback& entry : recorder.enhancedQueue()) {
        EXPECT_EQ(entry.recording, nullptr);
    }

    const std::string differs = "Enhanced target differs from recording context";
    // The key must name the recorder's own context. A wrong track or third field is reported as a
    // difference, while the owner "x" gets the message for an invalid record.
    EXPECT_EQ(invalidArgumentOf([&] {
                  recorder.attachEnhancedContext(book, {kOwner, 4, 0});
              }),
              differs);
    EXPECT_EQ(invalidArgumentOf([&] {
                  recorder.attachEnhancedContext(book, {kOwner, 3, 1});
              }),
              differs);
    EXPECT_EQ(invalidArgumentOf([&] {
                  recorder.attachEnhancedContext(book, {"x", 3, 0});
              }),
              "Invalid Enhanced record");
    auto pinned = std::make_shared<PinnedEnhancedTarget>();
    pinned->board = {3, 0, 0};
    pinned->compatibility = test_records::compatibility();
    // Accepted as it stands, so the refusal after the next change comes from rulesId alone.
    EXPECT_EQ(invalidArgumentOf([&] { recorder.attachEnhancedContext(book, key, pinned); }), "");
    pinned->compatibility.rulesId = 2;
    EXPECT_EQ(invalidArgumentOf([&] { recorder.attachEnhancedContext(book, key, pinned); }),
              differs);
}

TEST(LapRecorder, DropsALapAtTheSampleLimitOnce) {
    GhostLibrary library;
    LapRecorder recorder(library, context(), cosineTable());
    Drive drive(recorder);
    drive.cross(1);
    // The crossing itself left two samples in the new lap, which is why the count is two short of
    // the limit.
    drive.ticks(65'536 - 2);  // the lap now holds 65,536 samples
    ASSERT_TRUE(recorder.lapInProgress());
    EXPECT_EQ(recorder.lapInProgress()->samples.size(), 65'536u);
    // The lap may hold exactly 65,536 samples; the next one drops the whole lap instead of cutting
    // it short.
    drive.tick();
    EXPECT_FALSE(recorder.lapInProgress());
    EXPECT_EQ(recorder.counters().recordingLimitHits, 1u);
    drive.ticks(3);
    // With no lap running, further ticks have nothing to drop and do not count again.
    EXPECT_EQ(recorder.counters().recordingLimitHits, 1u);
    std::vector<LapCompletion> completions;
    drive.cross(2, {0x09, 0x59, 0x99},
                [&](LapCompletion c) { completions.push_back(std::move(c)); });
    // The crossing is still reported, as its count follows the last one, but there is no lap in
    // the completion and nothing to store.
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].lap) << "the dropped lap is not handed on";
    EXPECT_EQ(library.find({kOwner, 3, 0}), nullptr);
    EXPECT_TRUE(recorder.lapInProgress()) << "the next lap starts afresh";
}

// Different heights give different records, so the number passed in serves as the state's
// identity.
GhostBridgeRecord bridgeState(std::uint16_t height) {
    GhostBridgeRecord record;
    record.sections = {0x0033, height, height};
    return record;
}

TEST(LapRecorder, KeepsEachBridgeStateOnceAndDropsTheLapAtTheSixtyFifth) {
    GhostLibrary library;
    LapRecorder recorder(library, context(5), cosineTable());
    Drive drive(recorder);
    // Set before the crossing, so both of its samples already carry state 0 and that state takes
    // index 0.
    drive.bridge(bridgeState(0));
    drive.cross(1);
    // States 1 to 63 join state 0, which makes 64 different records with indexes 0 to 63.
    for (std::uint16_t k = 1; k < 64; ++k) {
        drive.bridge(bridgeState(k));
        drive.tick();
        drive.bridge(bridgeState(0));  // an earlier state again takes its index
        drive.tick();
    }
    // Use this reference only before the last tick below, which ends the lap it names.
    const RecordedLap& lap = *recorder.lapInProgress();
    EXPECT_EQ(lap.bridgeRecords.size(), 64u);
    for (const GhostSample& sample : lap.samples) {
        EXPECT_NE(sample.bridgeRecord, kNoBridgeRecord);
    }
    EXPECT_EQ(lap.samples.back().bridgeRecord, 0);
    // The last pass recorded state 63 and then state 0 again, so the new state is in the sample
    // before the last.
    EXPECT_EQ(lap.samples[lap.samples.size() - 2].bridgeRecord, 63);
    // The 65th different state ends the lap and raises the same counter as the sample limit does.
    drive.bridge(bridgeState(64));
    drive.tick();
    EXPECT_FALSE(recorder.lapInProgress());
    EXPECT_EQ(recorder.counters().recordingLimitHits, 1u);
}

TEST(LapRecorder, RefusesBadObservationsAndBadLapTimes) {
    GhostLibrary library;
    LapRecorder recorder(library, context(), cosineTable());
    Drive drive(recorder);
    drive.cross(1);
    MovementObservation o = drive.at(5, 0);
    o.frameTime = 0;  // earlier than the last
    EXPECT_EQ(invalidArgumentOf([&] { recorder.observeMovement(o); }),
              "Invalid lap movement observation");
    // With ten segments the valid numbers are 0 to 9, so 10 is the first one outside.
    o = drive.at(10, 0);
    EXPECT_EQ(invalidArgumentOf([&] { recorder.observeMovement(o); }),
              "Invalid lap movement observation");
    o = drive.at(5, 0);
    // Segment 5 is in range, so the count of 101 is itself what is refused.
    o.segmentCount = 101;
    EXPECT_EQ(invalidArgumentOf([&] { recorder.observeMovement(o); }),
              "Invalid lap movement observation");
    // The refused observations leave the recorder usable: it goes on with the drive's next ticks.
    drive.ticks(3);
    EXPECT_EQ(invalidArgumentOf([&] {
                  // The BCD byte 0x10 means ten minutes. The two movement ticks inside cross are
                  // accepted, and the lap event throws.
                  drive.cross(2, {0x10, 0x00, 0x00});
              }),
              "Ghost lap time outside original clock");
}

TEST(LapRecorder, RecordsNothingOnceDisabled) {
    GhostLibrary library;
    LapRecorder recorder(library, context(), cosineTable());
    Drive drive(recorder);
    drive.cross(1);
    drive.ticks(3);
    recorder.disable();
    EXPECT_FALSE(recorder.lapInProgress());
    MovementObservation o = drive.at(5, 0);
    // The recorder refuses a time before its last one while it is active, so the absence of an
    // error shows that nothing is checked any more.
    o.frameTime = -5;  // not even looked at
    EXPECT_NO_THROW(recorder.observeMovement(o));
    drive.cross(2);
    // Even a crossing, which would otherwise open a new lap, starts nothing after disable.
    EXPECT_FALSE(recorder.lapInProgress());
    EXPECT_EQ(library.find({kOwner, 3, 0}), nullptr);
}

TEST(LapRecorder, ATrackOnlyRecorderHandsOnItsLaps) {
    // This recorder is given no library, so the callback is the way its laps get out.
    const auto recorder = LapRecorder::forTrackOnly(2, cosineTable());
    Drive drive(*recorder);
    std::vector<LapCompletion> completions;
    drive.cross(1);
    drive.ticks(4);
    drive.cross(2, {0x00, 0x01, 0x00},
                [&](LapCompletion c) { completions.push_back(std::move(c)); });
    ASSERT_EQ(completions.size(), 1u);
    ASSERT_TRUE(completions[0].lap);
    // Two ticks of the first crossing, four between and two of the second.
    EXPECT_EQ(completions[0].lap->samples.size(), 8u);
    // Nothing was stored and no limit was reached, so the counters still equal their defaults.
    EXPECT_EQ(recorder->counters(), LapRecorderCounters{});
}

}  // namespace
}  // namespace tvn::runtime
