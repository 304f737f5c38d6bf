/*
 * Checks the smaller parts behind ghosts and personal bests: decoding BCD lap times, ordering and
 * validating record keys, capturing the moving bridge, following its phase and turning a recorded
 * lap into an Enhanced recording. Refusals reach the tests in two ways: as a
 * std::invalid_argument, whose message invalidArgumentOf returns, or as a null recording. Most
 * inputs are built for a single call, but the phase tracker remembers earlier segments, so its
 * steps form one sequence and must run in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/thrown_message.h"
#include "record_fixtures.h"
#include "records/enhanced/enhanced_recording.h"
#include "records/ghost/bridge_phase_tracker.h"
#include "records/ghost/ghost_bridge_snapshot.h"
#include "records/ghost/ghost_lap_time.h"
#include "records/ghost/personal_best_key.h"

namespace tvn::runtime {
namespace {

using fixtures::invalidArgumentOf;

// A row with a message expects a refusal, and its `hundredths` is then not compared.
struct LapTimeCase {
    const char* name;
    HallBcdTime time;
    std::uint32_t hundredths;  // when the message is empty
    const char* message;
};

class GhostLapHundredths : public testing::TestWithParam<LapTimeCase> {};

TEST_P(GhostLapHundredths, DecodesOrRefusesTheBcdBytes) {
    const LapTimeCase& c = GetParam();
    std::uint32_t value = 0;
    EXPECT_EQ(invalidArgumentOf([&] { value = ghostLapHundredths(c.time); }), c.message);
    if (std::string(c.message).empty()) {
        EXPECT_EQ(value, c.hundredths);
    }
}

// Minutes count 6,000 and seconds 100, so 01 05 07 gives 6,000 + 500 + 7 = 6,507, and the largest
// time gives 54,000 + 5,900 + 99 = 59,999. 0x60 is proper BCD for sixty and fails only the clock's
// bounds, whereas 0x5A has a nibble above nine.
INSTANTIATE_TEST_SUITE_P(
    Cases, GhostLapHundredths,
    testing::Values(
        LapTimeCase{"OneFiveSeven", {0x01, 0x05, 0x07}, 6'507, ""},
        LapTimeCase{"Largest", {0x09, 0x59, 0x99}, 59'999, ""},
        LapTimeCase{"Zero", {0x00, 0x00, 0x00}, 0, ""},
        LapTimeCase{"TenMinutes", {0x10, 0x00, 0x00}, 0, "Ghost lap time outside original clock"},
        LapTimeCase{"SixtySeconds", {0x00, 0x60, 0x00}, 0, "Ghost lap time outside original clock"},
        LapTimeCase{"LowNibbleAboveNine", {0x00, 0x5A, 0x00}, 0, "Invalid ghost lap BCD time"},
        LapTimeCase{"HighNibbleAboveNine", {0xA0, 0x00, 0x00}, 0, "Invalid ghost lap BCD time"},
        // Every byte is checked for BCD before the clock's bounds.
        LapTimeCase{
            "BadHundredthsAfterBigMinutes", {0x10, 0x00, 0x0F}, 0, "Invalid ghost lap BCD time"}),
    [](const auto& info) { return std::string(info.param.name); });

// The owner outweighs the rest: "ab" on track 7 precedes "abc" on track 0, a prefix sorting before
// the longer text.
TEST(PersonalBestKey, OrdersByOwnerBytesThenTrackThenLeague) {
    const std::vector<PersonalBestKey> sorted = {
        {"ab", 7, 1},
        {"abc", 0, 0},
        {"abc", 0, 1},
        {"abc", 1, 0},
        {"abd", 0, 0},
        // Bytes compare unsigned: 0xE9 sorts after every ASCII letter.
        {"ab\xE9", 0, 0}};
    // Compares both directions of each pair and each key with itself, so an ordering that calls a
    // key less than itself, which would break sorted containers, fails too.
    for (std::size_t a = 0; a < sorted.size(); ++a) {
        for (std::size_t b = 0; b < sorted.size(); ++b) {
            EXPECT_EQ(sorted[a] < sorted[b], a < b) << a << " vs " << b;
        }
    }
}

// Track 7 is the last one allowed. The owners tried are one character short, one too long, and of
// the right length but with upper-case letters, so length and case are refused separately.
TEST(PersonalBestKey, ValidatesTheCareerIdentityAndTrack) {
    const std::string owner = test_records::kOwner;
    EXPECT_EQ(invalidArgumentOf([&] { PersonalBestKey{owner, 7, 1}.validate(); }), "");
    for (const PersonalBestKey& key :
         {PersonalBestKey{owner, 8, 0}, PersonalBestKey{owner.substr(1), 0, 0},
          PersonalBestKey{owner + "0", 0, 0},
          PersonalBestKey{"0123456789ABCDEF0123456789abcdef", 0, 0}}) {
        EXPECT_EQ(invalidArgumentOf([&] { key.validate(); }), "Invalid Enhanced record")
            << key.owner << " track " << key.track;
    }
}

// A database of 200 bytes whose byte k is k, and sections of segments 50..56.
TrackProgressData bridgeTrack() {
    TrackProgressData track;
    // The geometry takes 72 bytes, so 128 is the last offset that fits into these 200.
    track.tables.database.resize(200);
    for (std::size_t k = 0; k < 200; ++k) {
        track.tables.database[k] = static_cast<std::uint8_t>(k);
    }
    return track;
}

// The x and z values are fixed and differ from one another, so one of them turning up in a
// snapshot, which keeps only the y words, is easy to recognize.
TrackCrossSection section(std::uint8_t segment, std::uint8_t flags, std::int16_t y0,
                          std::int16_t y1) {
    return TrackCrossSection{.segment = segment,
                             .sectionFlags = flags,
                             .x0 = 11,
                             .z0 = 12,
                             .y0 = y0,
                             .x1 = 14,
                             .z1 = 15,
                             .y1 = y1};
}

// The first word packs the flags above the segment: 0x20 with 51 (0x33) gives 0x2033. Heights keep
// their 16-bit pattern, so -2 becomes 0xFFFE and -32768 becomes 0x8000. Segments 50 and 56 border
// the bridge and are left out.
TEST(GhostBridgeSnapshot, TakesTheGeometryAndTheBridgeSectionsWords) {
    const std::vector<TrackCrossSection> sections = {
        section(50, 0x01, 100, 101), section(51, 0x20, -2, 300), section(55, 0xC1, 0x7FFF, -32768),
        section(56, 0x00, 5, 6)};
    const GhostBridgeRecord record = captureGhostBridgeSnapshot(bridgeTrack(), sections, 128);
    EXPECT_EQ(record.geometry[0], 128);
    EXPECT_EQ(record.geometry[71], 199);
    // Flags and segment, y0, y1 of segments 51 and 55 only.
    EXPECT_EQ(record.sections,
              (std::vector<std::uint16_t>{0x2033, 0xFFFE, 300, 0xC137, 0x7FFF, 0x8000}));
}

// Offset 128 reads bytes 128 to 199 and is accepted; 129 would need byte 200.
TEST(GhostBridgeSnapshot, RefusesWhatCannotBeRecorded) {
    const TrackProgressData track = bridgeTrack();
    const std::vector<TrackCrossSection> one = {section(52, 0, 1, 2)};
    EXPECT_EQ(invalidArgumentOf([&] { captureGhostBridgeSnapshot(track, one, 128); }), "");
    EXPECT_EQ(invalidArgumentOf([&] { captureGhostBridgeSnapshot(track, one, 129); }),
              "Ghost bridge geometry outside track data");
    const std::vector<TrackCrossSection> none = {section(50, 0, 1, 2), section(56, 0, 1, 2)};
    EXPECT_EQ(invalidArgumentOf([&] { captureGhostBridgeSnapshot(track, none, 0); }),
              "Ghost bridge snapshot has no moving sections");
    // 170 bridge sections of three words reach the limit of 510 exactly. The section of segment 10
    // adds nothing, and the next one on the bridge would make 513.
    std::vector<TrackCrossSection> many(170, section(53, 0, 1, 2));
    many.push_back(section(10, 0, 1, 2));
    EXPECT_EQ(captureGhostBridgeSnapshot(track, many, 0).sections.size(), 510u);
    many.push_back(section(54, 0, 1, 2));
    EXPECT_EQ(invalidArgumentOf([&] { captureGhostBridgeSnapshot(track, many, 0); }),
              "Ghost bridge snapshot exceeds section bound");
}

// Phase 1 is the approach from segment 49, 2 the bridge itself from 51 to 55, 3 the stretch behind
// it and 0 elsewhere. Segment 56 shows why history matters: it gives 3 after the bridge, but 0
// after a restart or a mere approach. Segment 52 gives 2 even without an approach.
TEST(BridgePhaseTracker, ApproachesCrossesAndSettles) {
    struct Step {
        std::uint32_t segment;
        bool fadeWordFlag;
        bool restarted;
        std::uint32_t phase;
    };
    const Step steps[] = {
        {48, false, false, 0}, {49, false, false, 1}, {50, true, false, 1},  {51, false, false, 2},
        {55, true, false, 2},  {56, false, false, 3}, {57, false, false, 3}, {57, true, false, 3},
        {58, true, false, 0},  {58, false, false, 0}, {52, false, false, 2}, {53, false, true, 2},
        {56, false, true, 0},                          // a restart forgets the bridge
        {49, false, false, 1}, {56, false, false, 0},  // approached but never on it
    };
    // One tracker serves all steps; a new one per step would lose the history that segments 50 and
    // 56 depend on.
    BridgePhaseTracker tracker;
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        const Step& s = steps[k];
        EXPECT_EQ(tracker.phaseFor(s.segment, s.fadeWordFlag, s.restarted), s.phase)
            << "step " << k;
    }
}

TEST(MakeEnhancedRecording, CountsTheSamplesFromTheEnhancedStartCrossing) {
    RecordedLap lap = test_records::recordedLap(2, 3);
    // The Original start crossing lies 2,000 microseconds after the Enhanced one.
    lap.start.crossingTime += 2'000;
    // Sample times count from the start crossing, so moving it 2,000 later takes 2,000 off each
    // sample to keep the same instants. The recording must add them back: its first sample is at
    // -50,000, not -52,000.
    for (GhostSample& sample : lap.samples) {
        sample.time -= 2'000;
    }
    const auto recording = makeEnhancedRecording(lap, test_records::enhancedTimes(3), 2);
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->samples.front().time, -50'000);
    EXPECT_EQ(recording->samples.back().time, 1'030'000);
    EXPECT_EQ(recording->restartTimes, (std::vector<std::int64_t>{190'000, 550'000, 910'000}));
    EXPECT_EQ(recording->time, test_records::enhancedTimes(3).lap);
    // Each of the three restarts adds 260,000 to the total, which makes 1,780,000.
    EXPECT_EQ(recording->time.total, 1'000'000 + 3 * 260'000);
}

TEST(MakeEnhancedRecording, MakesNoneForWhatCannotBeRanked) {
    const EnhancedLapTimes plain = test_records::enhancedTimes();
    // The unchanged inputs do give a recording, so the null results below come from what each case
    // alters.
    ASSERT_NE(makeEnhancedRecording(test_records::recordedLap(2), plain, 2), nullptr);

    EnhancedLapTimes unrankable = plain;
    unrankable.lap.status = 4;
    EXPECT_EQ(makeEnhancedRecording(test_records::recordedLap(2), unrankable, 2), nullptr);

    // 65,537 restarts exceed what a recording may list.
    EnhancedLapTimes tooMany = test_records::enhancedTimes(65'537);
    // The time itself still counts as rankable, so the null result is not the status check of the
    // case above.
    ASSERT_TRUE(isRankable(tooMany.lap));
    EXPECT_EQ(makeEnhancedRecording(test_records::recordedLap(2), tooMany, 2), nullptr);

    // The restarted sample before the start crossing is no restart of the lap, so a time that
    // counts it has one restart time too few.
    RecordedLap early = test_records::recordedLap(2);
    early.samples[0].restarted = true;
    EXPECT_EQ(makeEnhancedRecording(early, test_records::enhancedTimes(1), 2), nullptr);
    // The same lap is accepted with a time that counts no restarts, so the early restart is left
    // out of the list and does not spoil the lap.
    const auto withoutIt = makeEnhancedRecording(early, plain, 2);
    ASSERT_NE(withoutIt, nullptr);
    EXPECT_TRUE(withoutIt->restartTimes.empty());

    // A recording of the wrong track fails its validation, which makes none.
    EXPECT_EQ(makeEnhancedRecording(test_records::recordedLap(2), plain, 5), nullptr);
}

}  // namespace
}  // namespace tvn::runtime
