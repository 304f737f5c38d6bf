/*
 * Feeds completed laps to a recorder and checks the submissions it queues for the Hall boards. One
 * completion can add to two separate lists, the original timing and the Enhanced timing, and each
 * list is emptied when it is taken. Between completions the recorder remembers a sequence number,
 * which goes into the attempt identities, and whether the race so far is unbroken. The identities
 * follow from the run identity, the sequence and the kind, so they can be compared with fixed
 * values.
 */
#include "records/hall/hall_attempt_recorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/hex.h"
#include "fixtures/thrown_message.h"
#include "record_fixtures.h"

namespace tvn::runtime {
namespace {

using fixtures::invalidArgumentOf;

// Run identity 01 02 .. 10. The attempt identities below are SHA-256 worked out with an
// independent implementation from the derivation's bytes: run | sequence u64 | kind, and for
// Enhanced first the run derived over u32 19 | "TVN Enhanced timing" | u32 1 | run.
RunIdentity testRun() {
    RunIdentity run{};
    for (std::size_t k = 0; k < run.size(); ++k) {
        run[k] = static_cast<std::uint8_t>(k + 1);
    }
    return run;
}
// The digit is the sequence number, which counts completions and not crossings. A race attempt
// shares the sequence of the lap that ends it and differs by its kind, so kLap3 and kRace3 belong
// to the same completion.
constexpr const char* kLap1 = "82f1cc1aa36a98bfe89375ad725d8731";
constexpr const char* kLap2 = "b7b8555d3e86864ac31a629d854c5114";
constexpr const char* kLap3 = "bbaa5f4f46149315a79a50336427263b";
constexpr const char* kRace3 = "373bf1be225bb4eda63c501d5d18c83c";
constexpr const char* kEnhancedLap1 = "c801300910a147b2c0e42480277c225f";
constexpr const char* kEnhancedLap2 = "5b7e9bd63b1ed3b83ea6ca11988b96d0";
constexpr const char* kEnhancedLap3 = "102344f17b8477b9ed10ea436d61cf9c";
constexpr const char* kEnhancedRace3 = "edc2dfd6305cb207b1b54f60bc9f0b67";

constexpr std::uint32_t kTrack = 2;
// The recorder is given the lap board and refuses a race board. Race submissions are expected on
// the board that differs from it in raceKind alone.
constexpr HallBoardKey kLapBoard{.track = kTrack, .super = 1, .raceKind = 0};
constexpr HallBoardKey kRaceBoard{.track = kTrack, .super = 1, .raceKind = 1};
constexpr HallCompatibility kCompatibility{.contentId = test_records::kTrackIdentity, .rulesId = 1};

std::string hex(const AttemptIdentity& attempt) {
    return hexFromBytes(attempt);
}

// The default race total reads 0:03.12 and is what an original race entry must carry. The slot
// matters for races, where the completions have to come from one slot.
LapDriverRecord driver(std::uint32_t slot = 0, HallBcdTime raceTotal = {0x00, 0x03, 0x12}) {
    LapDriverRecord record;
    const std::string name = "ANN         ";  // as the driver table pads it
    // The text is exactly 12 characters long, so the copy sets the padding as well as the name.
    std::copy(name.begin(), name.end(), record.name.begin());
    record.raceTotal = raceTotal;
    record.driverSlot = slot;
    record.valid = true;
    return record;
}

// A completed lap of the record fixtures' lap with its Enhanced times and recording.
LapCompletion completion(std::uint8_t crossingCount) {
    LapCompletion c;
    c.crossingCount = crossingCount;
    c.lap = test_records::recordedLap(kTrack);
    c.lapTime = c.lap->lapTime;
    c.enhanced = test_records::enhancedTimes();
    // Made from the same lap and times that the completion carries, so the parts agree with each
    // other. A test that changes one part afterwards has to change or drop the others itself.
    c.recording = makeEnhancedRecording(*c.lap, *c.enhanced, kTrack);
    return c;
}

// Fills the capture context with the same board and compatibility values that the tests later
// validate against. The competition flag is what the tests vary.
HallAttemptRecorder recorder(bool competition) {
    HallCaptureContext context;
    context.runIdentity = testRun();
    context.lapBoard = kLapBoard;
    context.contentId = kCompatibility.contentId;
    context.rulesId = kCompatibility.rulesId;
    context.competitionRace = competition;
    return HallAttemptRecorder(context);
}

TEST(HallAttemptRecorder, APracticeLapGivesOneSubmissionOfEachTiming) {
    HallAttemptRecorder hall = recorder(false);
    const LapCompletion lap = completion(2);
    // The completion is passed as a named object and not moved, because its lap, times and
    // recording are compared with the submissions below.
    hall.onLapCompletion(lap, driver());

    const std::vector<HallSubmission> original = hall.takeSubmissions();
    ASSERT_EQ(original.size(), 1u);
    const HallSubmission& submission = original[0];
    EXPECT_EQ(hex(submission.entry.attemptIdentity), kLap1) << "sequence 1, a lap";
    EXPECT_EQ(hallBoardIndex(submission.entry.boardKey), hallBoardIndex(kLapBoard));
    EXPECT_EQ(submission.entry.displayName, "ANN") << "the padding goes";
    EXPECT_EQ(submission.entry.time, (HallBcdTime{0x00, 0x01, 0x00}));
    EXPECT_FALSE(submission.entry.hasGhost) << "a live capture carries no digest";
    EXPECT_TRUE(submission.encodedGhost.empty());
    ASSERT_TRUE(submission.recording);
    const HallGhost& ghost = *submission.recording;
    EXPECT_EQ(ghost.compatibility, kCompatibility);
    EXPECT_EQ(ghost.attemptIdentity, submission.entry.attemptIdentity);
    EXPECT_EQ(ghost.time, submission.entry.time);
    // The ghost holds two times: the BCD clock value shown on the board and the elapsed time of
    // the recording. They come from different fields of the completion.
    EXPECT_EQ(ghost.lapTime, lap.lap->elapsed);
    EXPECT_EQ(ghost.start, lap.lap->start);
    EXPECT_EQ(ghost.end, lap.lap->end);
    EXPECT_EQ(ghost.samples, lap.lap->samples);
    EXPECT_NO_THROW(validateHallSubmission(submission, kCompatibility)) << "a store takes it";

    const std::vector<EnhancedSubmission> enhanced = hall.takeEnhancedSubmissions();
    ASSERT_EQ(enhanced.size(), 1u);
    EXPECT_EQ(hex(enhanced[0].entry.attemptIdentity), kEnhancedLap1);
    EXPECT_EQ(enhanced[0].entry.displayName, "ANN");
    EXPECT_EQ(enhanced[0].entry.time, lap.enhanced->lap);
    ASSERT_TRUE(enhanced[0].recording);
    const EnhancedCompatibility enhancedCompatibility{kCompatibility.contentId, 1, 1};
    EXPECT_EQ(enhanced[0].recording->compatibility, enhancedCompatibility);
    EXPECT_EQ(enhanced[0].recording->recording, *lap.recording);
    EXPECT_NO_THROW(validateEnhancedSubmission(enhanced[0], enhancedCompatibility));

    EXPECT_TRUE(hall.takeSubmissions().empty()) << "taking empties the lists";
    EXPECT_TRUE(hall.takeEnhancedSubmissions().empty());
}

// The laps of one race: crossing counts and driver slots of the completions in order. The race
// boards get a submission at the completion with crossing count 4 only after counts 2 and 3 by
// the same slot, in a competition race.
struct RaceCase {
    const char* name;
    bool competition;
    std::vector<std::uint8_t> crossings;
    std::vector<std::uint32_t> slots;
    bool originalRace;
};

class HallAttemptRecorderRace : public testing::TestWithParam<RaceCase> {};

TEST_P(HallAttemptRecorderRace, OnlyAnUnbrokenCompetitionRaceIsARaceAttempt) {
    const RaceCase& race = GetParam();
    HallAttemptRecorder hall = recorder(race.competition);
    std::vector<HallSubmission> original;
    std::vector<EnhancedSubmission> enhanced;
    for (std::size_t k = 0; k < race.crossings.size(); ++k) {
        LapCompletion lap = completion(race.crossings[k]);
        // The result is attached to the third completion whatever its crossing count is, so the
        // Enhanced race does not depend on the crossings listed in the case.
        if (k == 2) {
            // The observer's race result comes with the third lap.
            lap.enhanced->raceValid = true;
            lap.enhanced->race = test_records::rankableTime(3'123'456);
        }
        hall.onLapCompletion(std::move(lap), driver(race.slots[k]));
        // Taking after each completion shows that the sequence and the race progress do not depend
        // on submissions left in the lists. The range-for keeps the returned vector alive while
        // its elements are moved out.
        for (HallSubmission& s : hall.takeSubmissions()) {
            original.push_back(std::move(s));
        }
        for (EnhancedSubmission& s : hall.takeEnhancedSubmissions()) {
            enhanced.push_back(std::move(s));
        }
    }

    std::vector<std::string> originalAttempts;
    for (const HallSubmission& s : original) {
        originalAttempts.push_back(hex(s.entry.attemptIdentity));
    }
    // Three laps are expected in each case, because a broken race still has valid laps. The race
    // attempt comes after the lap that completes it.
    std::vector<std::string> expected = {kLap1, kLap2, kLap3};
    if (race.originalRace) {
        expected.push_back(kRace3);
    }
    EXPECT_EQ(originalAttempts, expected);
    if (race.originalRace) {
        const HallEntry& entry = original.back().entry;
        EXPECT_EQ(hallBoardIndex(entry.boardKey), hallBoardIndex(kRaceBoard));
        EXPECT_EQ(entry.time, (HallBcdTime{0x00, 0x03, 0x12})) << "the player's race clock";
        EXPECT_FALSE(original.back().recording) << "a race has no ghost";
    }

    // The Enhanced race follows the observer's race result in a competition race.
    std::vector<std::string> enhancedAttempts;
    for (const EnhancedSubmission& s : enhanced) {
        enhancedAttempts.push_back(hex(s.entry.attemptIdentity));
    }
    expected = {kEnhancedLap1, kEnhancedLap2, kEnhancedLap3};
    // This condition differs from the original one: AnotherSlot, for example, gives no original
    // race attempt but still an Enhanced one.
    if (race.competition) {
        expected.push_back(kEnhancedRace3);
    }
    EXPECT_EQ(enhancedAttempts, expected);
    if (race.competition) {
        EXPECT_EQ(hallBoardIndex(enhanced.back().entry.boardKey), hallBoardIndex(kRaceBoard));
        // The time is the one from the observer's result, not the driver's race total of 0:03.12.
        EXPECT_EQ(enhanced.back().entry.time, test_records::rankableTime(3'123'456));
        EXPECT_FALSE(enhanced.back().recording);
    }
}

// Each refused case breaks one condition: no competition, count 3 missing, slot 1 in the middle,
// or a start at count 3 without count 2. FirstLapMissed does reach count 4, but its first lap was
// never seen. The names become part of the test names, which must be made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Races, HallAttemptRecorderRace,
    testing::Values(RaceCase{"Unbroken", true, {2, 3, 4}, {0, 0, 0}, true},
                    RaceCase{"Practice", false, {2, 3, 4}, {0, 0, 0}, false},
                    RaceCase{"SkippedCrossing", true, {2, 4, 5}, {0, 0, 0}, false},
                    RaceCase{"AnotherSlot", true, {2, 3, 4}, {0, 1, 0}, false},
                    RaceCase{"FirstLapMissed", true, {3, 4, 5}, {0, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HallAttemptRecorder, ABrokenRaceStaysBroken) {
    // Count 3 skipped at first; a later run of counts 2, 3, 4 (after the race was restarted)
    // does not make a race attempt either.
    HallAttemptRecorder hall = recorder(true);
    // The step from 2 to 4 breaks the race for the rest of this recorder's life. If the second 2,
    // 3, 4 counted, there would be six submissions instead of five.
    for (const std::uint8_t crossing : {2, 4, 2, 3, 4}) {
        hall.onLapCompletion(completion(crossing), driver());
    }
    EXPECT_EQ(hall.takeSubmissions().size(), 5u) << "laps only";
}

// A time ranks when it has a usable status and is also marked valid. Each case fails one of the
// two and meets the other, so neither check can stand in for the other.
struct UnrankableCase {
    const char* name;
    std::uint32_t status;
    bool valid;
};

class HallAttemptRecorderUnrankable : public testing::TestWithParam<UnrankableCase> {};

TEST_P(HallAttemptRecorderUnrankable, AnEnhancedLapThatCannotRankGivesOnlyTheOriginalLap) {
    HallAttemptRecorder hall = recorder(false);
    LapCompletion lap = completion(2);
    // Only the Enhanced time is changed. The original lap has its own clock value and must still
    // be submitted.
    lap.enhanced->lap.status = GetParam().status;
    lap.enhanced->lap.valid = GetParam().valid;
    hall.onLapCompletion(std::move(lap), driver());
    EXPECT_EQ(hall.takeSubmissions().size(), 1u);
    EXPECT_TRUE(hall.takeEnhancedSubmissions().empty());
}

INSTANTIATE_TEST_SUITE_P(Times, HallAttemptRecorderUnrankable,
                         testing::Values(UnrankableCase{"RestartStatus", kEnhancedTimeRestarts,
                                                        true},
                                         UnrankableCase{"NotValid", kEnhancedTimeUsable, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HallAttemptRecorder, ALapWithoutItsRecordingRanksWithoutAGhost) {
    HallAttemptRecorder hall = recorder(false);
    LapCompletion dropped = completion(2);  // the lap was dropped at the recording limit
    // The lap time and the Enhanced times are separate fields of the completion and survive this,
    // which is why both boards can still get an entry.
    dropped.lap.reset();
    dropped.recording.reset();
    hall.onLapCompletion(std::move(dropped), driver());

    // A lap a ghost file could not hold (two ticks between samples) is kept the same way rather
    // than as a ghost that every commit would refuse.
    LapCompletion gap = completion(3);
    // Without sample 4, samples 3 and 5 become neighbours two ticks apart. The lap itself is still
    // present, so the recorder has to find the gap before it makes a ghost of it.
    gap.lap->samples.erase(gap.lap->samples.begin() + 4);
    gap.recording.reset();
    hall.onLapCompletion(std::move(gap), driver());

    const std::vector<HallSubmission> original = hall.takeSubmissions();
    ASSERT_EQ(original.size(), 2u);
    for (const HallSubmission& submission : original) {
        EXPECT_FALSE(submission.recording);
        EXPECT_FALSE(submission.entry.hasGhost);
        EXPECT_NO_THROW(validateHallSubmission(submission, kCompatibility));
    }
    // The dropped lap used sequence 1 even though it had no recording, so this lap is the second.
    EXPECT_EQ(hex(original[1].entry.attemptIdentity), kLap2);
    const std::vector<EnhancedSubmission> enhanced = hall.takeEnhancedSubmissions();
    ASSERT_EQ(enhanced.size(), 2u) << "the Enhanced laps rank all the same";
    EXPECT_FALSE(enhanced[0].recording);
}

TEST(HallAttemptRecorder, NamesAreStoredInTheHallForm) {
    HallAttemptRecorder hall = recorder(false);
    LapDriverRecord player = driver();
    // Again 12 characters, so nothing of the name set by driver() remains. Spaces at both ends go,
    // and the run of two inside becomes one.
    const std::string name = "  Bo  Li 2  ";
    std::copy(name.begin(), name.end(), player.name.begin());
    hall.onLapCompletion(completion(2), player);
    // The index is applied to a temporary vector, which lives until the comparison is finished.
    // Each list can be read just once this way, since taking empties it.
    EXPECT_EQ(hall.takeSubmissions()[0].entry.displayName, "Bo Li 2");
    EXPECT_EQ(hall.takeEnhancedSubmissions()[0].entry.displayName, "Bo Li 2");
}

struct ContextCase {
    const char* name;
    RunIdentity run;
    HallBoardKey board;
    HallCompatibility compatibility;
    const char* message;
};

// The checks run in the constructor, so a recorder with an unusable context never exists and the
// later calls need not repeat them.
class HallAttemptRecorderContext : public testing::TestWithParam<ContextCase> {};

TEST_P(HallAttemptRecorderContext, IsRefused) {
    const ContextCase& c = GetParam();
    EXPECT_EQ(
        invalidArgumentOf([&] { HallAttemptRecorder(c.run, c.board, c.compatibility, false); }),
        c.message);
}

// NoRules has two faults, track 8 and rulesId 0, and expects the compatibility message. The
// compatibility is therefore checked before the board.
INSTANTIATE_TEST_SUITE_P(
    Contexts, HallAttemptRecorderContext,
    testing::Values(ContextCase{"ZeroRun", RunIdentity{}, kLapBoard, kCompatibility,
                                "Invalid Hall race recording context"},
                    ContextCase{"RaceBoard", testRun(), kRaceBoard, kCompatibility,
                                "Invalid Hall race recording context"},
                    ContextCase{"TrackEight", testRun(), HallBoardKey{.track = 8}, kCompatibility,
                                "Invalid Hall board"},
                    ContextCase{"NoRules", testRun(), HallBoardKey{.track = 8},
                                HallCompatibility{.contentId = 5, .rulesId = 0},
                                "Missing Hall compatibility identity"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn::runtime
