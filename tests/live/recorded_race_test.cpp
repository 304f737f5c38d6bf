#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "live/live_session.h"
#include "race/player/control_mask.h"
#include "race/support/race_ready_image.h"
#include "race/support/scripted_races.h"
#include "race/support/three_lap_drive.h"
#include "records/ghost/ghost_lap_file.h"
#include "records/ghost/ghost_lap_time.h"

namespace tvn {
namespace {

using state::replay::ReplayPresentationStage;

const std::string kOwner = "0123456789abcdef0123456789abcdef";

// Minutes, seconds and hundredths in BCD, in hundredths.
std::uint32_t hundredthsOf(std::uint8_t minutes, std::uint8_t seconds, std::uint8_t hundredths) {
    const auto bcd = [](std::uint8_t v) { return (v >> 4) * 10u + (v & 15u); };
    return (bcd(minutes) * 60 + bcd(seconds)) * 100 + bcd(hundredths);
}

std::uint32_t hundredthsOf(const runtime::HallBcdTime& time) {
    return hundredthsOf(time.minutes, time.seconds, time.hundredths);
}

// The start of the scripted race on the flat track, its race total at nothing.
ChipRamImage flatTrackStart() {
    ChipRamImage start = test::startedRace(false, test::raceReadyImageOnTrack(test::kFlatTrack));
    const std::uint32_t total = 12 + start.readByte(0x5EB79);
    for (const std::uint32_t field : {0x1C908u, 0x1C920u, 0x1C938u}) {
        start.writeByte(field + total, 0);
    }
    return start;
}

struct Capture {
    std::vector<runtime::LapCompletion> laps;
    std::vector<runtime::LapDriverRecord> drivers;
};

runtime::HallCaptureFactory collectInto(Capture& capture, runtime::HallCaptureContext& seen) {
    return [&capture, &seen](const runtime::HallCaptureContext& context) {
        seen = context;
        return [&capture](runtime::LapCompletion completion, const runtime::LapDriverRecord& d) {
            capture.laps.push_back(std::move(completion));
            capture.drivers.push_back(d);
        };
    };
}

// One race of the scripted drive with the records of a career race: lap recording into
// `library`, the Enhanced best into `book`, the Hall capture into `capture`. Counts the stage-4
// observations between lap events and keeps the display's lap clock of every crossing.
class RecordedRace {
public:
    RecordedRace(runtime::GhostLibrary& library, runtime::EnhancedBestBook& book) {
        session_.beginLiveScene(flatTrackStart(), test::syntheticGamePayload(), L"");
        const runtime::LapRecordingContext context{kOwner, test::kFlatTrack, false, false, 0};
        EXPECT_TRUE(session_.startLapRecording(library, context));
        EXPECT_TRUE(session_.startEnhancedRecording(book, {kOwner, test::kFlatTrack, 0}));
        session_.startHallCapture(runtime::RunIdentity{7}, false, collectInto(capture_, context_));
        NativeRaceScene& scene = *session_.scene();
        const RaceStageCallback records = scene.state.stageCallback;
        scene.state.stageCallback = [this, records](ReplayPresentationStage stage,
                                                    const ChipRamImage& image,
                                                    const RaceTimingEffects& effects) {
            records(stage, image, effects);
            if (stage == ReplayPresentationStage::wheelBounce) {
                ++observations_.back();
            }
            if (stage == ReplayPresentationStage::raceTiming && effects.playerCrossed != 0) {
                observations_.push_back(0);
                displayLapTimes_.push_back(hundredthsOf(
                    image.readByte(0x57C6B), image.readByte(0x57C6C), image.readByte(0x57C6D)));
            }
        };
    }

    // Runs the drive until the race is over, or for `ticks` ticks.
    void drive(std::size_t ticks = ~std::size_t{0}) {
        const std::vector<std::uint32_t> controls = test::threeLapDriveControls();
        for (std::size_t t = 0; t < std::min(ticks, controls.size()) && !session_.isRaceOver();
             ++t) {
            ASSERT_TRUE(session_.advanceLiveTick(controls[t], 0, kOriginalDrivingControls));
        }
    }

    LiveSession& session() { return session_; }
    const Capture& capture() const { return capture_; }
    const runtime::HallCaptureContext& hallContext() const { return context_; }
    // Stage-4 observations after each crossing up to the next one (the first entry: before the
    // first crossing).
    const std::vector<int>& observations() const { return observations_; }
    const std::vector<std::uint32_t>& displayLapTimes() const { return displayLapTimes_; }

private:
    LiveSession session_;
    Capture capture_;
    runtime::HallCaptureContext context_;
    std::vector<int> observations_{0};
    std::vector<std::uint32_t> displayLapTimes_;
};

runtime::EnhancedCompatibility compatibilityOf(const LiveSession& session) {
    return {session.trackIdentity(), 1, 1};
}

TEST(RecordedRace, TheScriptedThreeLapRaceYieldsItsLapsGhostsAndEnhancedTimes) {
    runtime::GhostLibrary library;
    LiveSession probe;
    probe.beginLiveScene(flatTrackStart(), test::syntheticGamePayload(), L"");
    runtime::EnhancedBestBook book(compatibilityOf(probe));
    RecordedRace race(library, book);
    // Time the crossings as the observer of a competition race does, so that the three laps are
    // also timed as one race (the drive itself races no opponent).
    NativeRaceScene& scene = *race.session().scene();
    scene.lapObserver = runtime::LapCrossingObserver(scene.lapObserver.line(), true, 0);
    race.drive();
    ASSERT_TRUE(race.session().isRaceOver());

    const std::vector<runtime::LapCompletion>& laps = race.capture().laps;
    ASSERT_EQ(laps.size(), 3u);
    std::uint32_t originalSum = 0;
    std::int64_t enhancedSum = 0;
    for (std::size_t k = 0; k < laps.size(); ++k) {
        const runtime::LapCompletion& lap = laps[k];
        SCOPED_TRACE("lap " + std::to_string(k + 1));
        EXPECT_EQ(lap.crossingCount, k + 2);
        // The Original time is the race clock's lap as the game shows it.
        EXPECT_EQ(hundredthsOf(lap.lapTime), race.displayLapTimes()[k + 1]);
        originalSum += hundredthsOf(lap.lapTime);
        ASSERT_TRUE(lap.lap);
        // One sample per observation from the one before the start crossing to the end
        // crossing's.
        EXPECT_EQ(lap.lap->samples.size(), 2u + race.observations()[k + 1]);
        EXPECT_EQ(lap.lap->lapTime, lap.lapTime);
        ASSERT_TRUE(lap.enhanced);
        // The flat track's line lies on a corner: no crossing can be placed inside its tick, so
        // each falls back to its frame time (status 2) and the laps are valid but not ranked.
        EXPECT_EQ(lap.enhanced->start.status, runtime::kCrossingLineUnusable);
        EXPECT_EQ(lap.enhanced->lap.status, runtime::kCrossingLineUnusable);
        EXPECT_TRUE(lap.enhanced->lap.valid);
        EXPECT_EQ(lap.enhanced->lap.elapsed,
                  lap.enhanced->end.crossingTime - lap.enhanced->start.crossingTime);
        EXPECT_EQ(lap.enhanced->lap.total,
                  lap.enhanced->lap.elapsed +
                      260'000 * static_cast<std::int64_t>(lap.enhanced->lap.restartCount));
        EXPECT_EQ(lap.recording, nullptr) << "an unranked lap makes no recording";
        if (k > 0) {
            EXPECT_EQ(lap.enhanced->start, laps[k - 1].enhanced->end);
        }
        enhancedSum += lap.enhanced->lap.total;
        EXPECT_TRUE(race.capture().drivers[k].valid);
    }
    // The race clock holds the laps' sum, and the three Enhanced laps add up to the race.
    const ChipRamImage& image = race.session().scene()->state.image;
    const std::uint32_t total = 12 + image.readByte(0x5EB79);
    EXPECT_EQ(hundredthsOf(image.readByte(0x1C908 + total), image.readByte(0x1C920 + total),
                           image.readByte(0x1C938 + total)),
              originalSum);
    ASSERT_TRUE(laps[2].enhanced->raceValid);
    EXPECT_EQ(laps[2].enhanced->race.total, enhancedSum);
    EXPECT_GT(laps[2].enhanced->race.restartCount, 0u) << "the drive's falls are in it";
    EXPECT_EQ(laps[2].enhanced->raceTime, race.capture().drivers[2].raceTotal);
    EXPECT_FALSE(laps[0].enhanced->raceValid);

    // The library keeps the fastest lap; of two equal laps the first.
    const std::uint32_t fastest =
        std::min({hundredthsOf(laps[0].lapTime), hundredthsOf(laps[1].lapTime),
                  hundredthsOf(laps[2].lapTime)});
    const auto kept = library.find({kOwner, test::kFlatTrack, 0});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->hundredths, fastest);
    EXPECT_NO_THROW(writeGhostLap(*kept)) << "the kept ghost can be saved";
    std::size_t keptLap = 0;
    while (hundredthsOf(laps[keptLap].lapTime) != fastest) {
        ++keptLap;
    }
    EXPECT_EQ(static_cast<const runtime::RecordedLap&>(*kept), *laps[keptLap].lap);
    // A new ghost for every lap faster than all before it.
    std::uint32_t stored = 0;
    std::uint32_t best = ~0u;
    for (const runtime::LapCompletion& lap : laps) {
        if (hundredthsOf(lap.lapTime) < best) {
            best = hundredthsOf(lap.lapTime);
            ++stored;
        }
    }
    EXPECT_EQ(race.session().lapRecorderContext(), (runtime::LapRecorderCounters{stored, 0, 0}));
    EXPECT_EQ(book.find({kOwner, test::kFlatTrack, 0}), nullptr);

    // The Hall capture had the race's lap board and the session's track data.
    EXPECT_EQ(race.hallContext().lapBoard.track, test::kFlatTrack);
    EXPECT_EQ(race.hallContext().contentId, race.session().trackIdentity());
    EXPECT_EQ(race.hallContext().runIdentity[0], 7);

    // The finished race froze the clock on the last lap and shows the race, both marked.
    const runtime::EnhancedClockReading clock = race.session().enhancedClockAt(1.0, false);
    EXPECT_EQ(clock.first, (runtime::EnhancedClockLine{laps[2].enhanced->lap.total, true, true}));
    EXPECT_EQ(clock.second, (runtime::EnhancedClockLine{enhancedSum, true, true}));
    // Nothing more is recorded once the race is over.
    EXPECT_FALSE(race.session().scene()->lapRecorder->lapInProgress());
    EXPECT_TRUE(race.session().scene()->lapObserver.disabled());
}

TEST(RecordedRace, ASecondRaceIsDrivenAgainstTheFirstOnesGhost) {
    runtime::GhostLibrary library;
    LiveSession probe;
    probe.beginLiveScene(flatTrackStart(), test::syntheticGamePayload(), L"");
    runtime::EnhancedBestBook book(compatibilityOf(probe));
    RecordedRace first(library, book);
    first.drive();
    const auto ghost = library.find({kOwner, test::kFlatTrack, 0});
    ASSERT_NE(ghost, nullptr);

    RecordedRace second(library, book);
    EXPECT_FALSE(second.session().ghostPoseAt(1.0, true).valid) << "no lap started yet";
    second.drive(260);  // past the race's first crossing
    ASSERT_EQ(second.observations().size(), 2u) << "one crossing";
    const runtime::LapRecorder& recorder = *second.session().scene()->lapRecorder;
    ASSERT_EQ(recorder.originalQueue().size(), 1u);
    const runtime::GhostPlayback& entry = recorder.originalQueue().front();
    EXPECT_EQ(entry.lap, ghost);
    const std::vector<PresentationFrame>& frames = second.session().presentationFrames();
    const runtime::GhostPoseReading newest = second.session().ghostPoseAt(1.0, true);
    ASSERT_TRUE(newest.valid);
    EXPECT_EQ(newest.lap, ghost);
    EXPECT_EQ(newest.timeIntoLap, frames.back().timeMicros - entry.startTime);
    EXPECT_EQ(newest.opacity, 1.0);
    // Halfway between the two newest frames the ghost is half a tick earlier into its lap.
    const runtime::GhostPoseReading between = second.session().ghostPoseAt(0.5, true);
    EXPECT_EQ(between.timeIntoLap, newest.timeIntoLap - 60'000);
    // The ghost is where its lap was that far in: its sample of that time.
    const runtime::SampledPoseAt sampled = runtime::samplePoseAt(
        ghost->samples, ghost->elapsed, newest.timeIntoLap, true, second.session().quarterCosine());
    EXPECT_EQ(newest.pose, runtime::ghostPoseFromSample(sampled.pose));
}

}  // namespace
}  // namespace tvn
