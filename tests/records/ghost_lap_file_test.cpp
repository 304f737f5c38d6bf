/*
 * Pins the byte layout of a ghost lap file and the way bad laps and bad bytes are refused. A lap
 * is built, written with writeGhostLap and read back; the damage cases then alter the written
 * bytes at fixed offsets, while the fault cases alter the lap before it is written. failureOf
 * turns the outcome into a prefixed string, so a table row can tell an unsupported file from a
 * damaged one. The last two tests add the career key, the track identity and the saved-file
 * envelope. The offsets assume a 32-byte owner, and those past the samples also need a lap of ten
 * samples.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "record_fixtures.h"
#include "records/enhanced/enhanced_best_payload_reader.h"
#include "records/ghost/ghost_lap_file.h"
#include "storage/saved_file_envelope.h"

namespace tvn::runtime {
namespace {

using Bytes = std::vector<std::uint8_t>;

// How a call failed: "unsupported: ...", "damaged: ..." (std::runtime_error), "argument: ..."
// (std::invalid_argument), or "" when it returned.
template <class Call>
std::string failureOf(Call&& call) {
    // Handlers are tried in order, so the specific one stands first: behind std::runtime_error, an
    // UnsupportedGhostLap derived from it would be reported as damaged. std::invalid_argument is a
    // std::logic_error, so its place does not matter. An exception of another type leaves the
    // function and fails the test.
    try {
        call();
    } catch (const UnsupportedGhostLap& e) {
        return std::string("unsupported: ") + e.what();
    } catch (const std::runtime_error& e) {
        return std::string("damaged: ") + e.what();
    } catch (const std::invalid_argument& e) {
        return std::string("argument: ") + e.what();
    }
    return "";
}

// Overwrites four bytes in place, low byte first: 0x0000'5A00 becomes 00 5A 00 00. The vector is
// not grown, so at + 4 must not exceed its size.
void putU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) {
        bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
    }
}

// Because the list holds std::uint8_t, a constant above 255 does not compile instead of wrapping
// unnoticed into the expected bytes.
void append(Bytes& bytes, std::initializer_list<std::uint8_t> more) {
    bytes.insert(bytes.end(), more);
}

// Two samples of a 90,000 microsecond lap on track 2, small enough to spell out byte by byte.
GhostLap smallLap() {
    // The numbers have to agree or the writer refuses the lap: the crossings 1,040,000 - 950,000
    // give the elapsed 90,000, and the BCD time 0:00.09 gives 9 hundredths.
    GhostLap lap;
    lap.owner = test_records::kOwner;
    lap.track = 2;
    lap.super = true;
    lap.trackIdentity = 0x0123'4567'89AB'CDEFull;
    lap.accelerationModes = 2;
    lap.lapTime = {0x00, 0x00, 0x09};
    lap.hundredths = 9;
    lap.elapsed = 90'000;
    lap.start = {1'000'000, 950'000, 0x40, 9, true, false};
    lap.end = {1'050'000, 1'040'000, 0x1F0, 0, true, false};
    GhostSample s{-20'000, 0x0100'0000, 0x0001'0000,     0x0280'0000, 0x0010, 0xFFF0,
                  0x0004,  0x1200,      kNoBridgeRecord, 0,           7,      false};
    // push_back stores a copy, so `s` can be edited into the second sample. Its time of 100,000
    // lies exactly 120,000 after the first one's -20,000, a step that is still accepted, and the
    // two samples enclose the lap from 0 to 90,000.
    lap.samples.push_back(s);
    s.time = 100'000;
    s.segment = 8;
    s.restarted = true;
    lap.samples.push_back(s);
    return lap;
}

// The bytes are spelled out because a round trip cannot notice the writer and the reader changing
// together. Numbers are little-endian, and in a packed pair the second name is the low half: pitch
// 0x0010 with yaw 0xFFF0 is stored as F0 FF 10 00.
TEST(GhostLapFile, WritesTheFieldsInTheirPlaces) {
    Bytes expected = {'G',  'H',  'S',  'T',  1,    0,    0,    0,    1,  0, 0, 0,
                      0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, 32, 0, 0, 0};
    expected.insert(expected.end(), test_records::kOwner.begin(), test_records::kOwner.end());
    append(expected, {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0});  // track .. modes
    append(expected, {0x09, 0, 0, 0});                                   // 0:00.09
    append(expected, {0x90, 0x5F, 0x01, 0, 0, 0, 0, 0});                 // 90,000
    // Start: frame 1,000,000, crossing 950,000, progress 0x40, estimate 9, interpolated.
    append(expected, {0x40, 0x42, 0x0F, 0, 0, 0, 0, 0, 0xF0, 0x7E, 0x0E, 0, 0, 0,
                      0,    0,    0x40, 0, 0, 0, 9, 0, 0,    0,    1,    0, 0, 0});
    // End: frame 1,050,000, crossing 1,040,000, progress 0x1F0, estimate 0, interpolated.
    append(expected, {0x90, 0x05, 0x10, 0,    0, 0, 0, 0, 0x80, 0xDE, 0x0F, 0, 0, 0,
                      0,    0,    0xF0, 0x01, 0, 0, 0, 0, 0,    0,    1,    0, 0, 0});
    append(expected, {2, 0, 0, 0, 0, 0, 0, 0});  // two samples, no bridge records
    // -20,000 in two's complement, x, y, z, pitch:yaw, roll:fade, no bridge:phase 0:segment 7.
    append(expected,
           {0xE0, 0xB1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0,    0,    1, 0, 0, 0,
            0x80, 2,    0xF0, 0xFF, 0x10, 0,    0,    0x12, 4, 0, 7, 0, 0xFF, 0xFF, 0, 0, 0, 0});
    append(expected,
           {0xA0, 0x86, 0x01, 0,    0,    0, 0, 0,    0, 0, 0, 1, 0,    0,    1, 0, 0, 0,
            0x80, 2,    0xF0, 0xFF, 0x10, 0, 0, 0x12, 4, 0, 8, 0, 0xFF, 0xFF, 1, 0, 0, 0});
    // 148 bytes before the samples plus two samples of 36 bytes. A miscounted table stops here,
    // before the less readable comparison of whole vectors.
    ASSERT_EQ(expected.size(), 220u);
    EXPECT_EQ(writeGhostLap(smallLap()), expected);
    EXPECT_EQ(readGhostLap(expected), smallLap());
}

TEST(GhostLapFile, RoundTripsEveryFieldOfABridgeLap) {
    GhostLap lap = test_records::ghostLap(5);
    lap.super = true;
    lap.competitionRace = true;
    lap.accelerationModes = 3;
    // Time and hundredths change together, since the writer refuses a pair that disagrees: 9 *
    // 6,000 + 59 * 100 + 98 = 59,998.
    lap.lapTime = {0x09, 0x59, 0x98};
    lap.hundredths = 59'998;
    // A crossing may not be both restarted and interpolated, so setting one flag means clearing
    // the other.
    lap.start.restarted = true;
    lap.start.interpolated = false;
    lap.samples[3].restarted = true;
    lap.bridgeRecords.push_back(lap.bridgeRecords[0]);
    // The low byte of the first word is the segment, 0x36 = 54, which must lie on the bridge. The
    // other two words take the extremes of 16 bits. Sample 4 then refers to this second record, so
    // an index other than 0 is stored as well.
    lap.bridgeRecords[1].sections = {0xFF36, 0xFFFF, 0x0000};
    lap.samples[4].bridgeRecord = 1;
    const Bytes bytes = writeGhostLap(lap);
    EXPECT_EQ(readGhostLap(bytes), lap);
    EXPECT_EQ(readGhostLapFor(bytes, lap.key(), lap.trackIdentity), lap);
}

// `damage` edits the bytes of a written lap in place, and `failure` is the whole string expected
// from failureOf, with "" for a file that must still be read.
struct DamageCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* failure;
};

// Offsets in the file of test_records::ghostLap(5): the owner is 32 bytes, ten samples from
// 148, the bridge record from 508 (geometry, then its count at 580 and six values from 584).
constexpr std::size_t kSuper = 60;
constexpr std::size_t kCompetition = 64;
// The low byte holds the hundredths, then come seconds and minutes, and the top byte must be zero.
// So 0x0000'5A00 spoils the seconds, while 0x0010'0000 is valid BCD for ten minutes.
constexpr std::size_t kLapTime = 72;
// A crossing takes 28 bytes: frame time at +0, crossing time at +8, progress at +16, estimate at
// +20 and flags at +24. The end crossing follows at 112.
constexpr std::size_t kStartCrossing = 84;
// The number of bridge records is the next word, at +4.
constexpr std::size_t kSampleCount = 140;
// Within a sample's 36 bytes the segment is at +28, the bridge phase at +29, the 16-bit bridge
// record index at +30 and the restarted word at +32.
constexpr std::size_t kSamples = 148;
// Counts 16-bit values, but each one is stored in a 32-bit word, which leaves room for a value of
// 17 bits that the reader has to refuse.
constexpr std::size_t kBridgeCount = 580;

class GhostLapFileDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(GhostLapFileDamage, IsRefusedWithItsMessage) {
    Bytes bytes = writeGhostLap(test_records::ghostLap(5));
    // 508 + 72 bytes of geometry + 4 for the count + 6 * 4 for the values = 608. If the fixture or
    // the format changes size, this fails before a case patches the wrong field.
    ASSERT_EQ(bytes.size(), 608u);
    GetParam().damage(bytes);
    EXPECT_EQ(failureOf([&] { readGhostLap(bytes); }), GetParam().failure);
}

const char* const kInvalid = "damaged: Invalid ghost recording";
const char* const kTruncated = "damaged: Truncated checkpoint";

// Several rows fix which check answers first. Counts of 65,537 samples, 65 bridge records or 513
// bridge values are invalid, not truncated, so the bounds are applied before the missing bytes are
// noticed. Thirty samples pass the bound but need 1,080 bytes where 460 are left. A bridge value
// count must be a positive multiple of three up to 510: 0 and 4 break the rule, while 9 keeps it
// and runs out of bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, GhostLapFileDamage,
    testing::Values(
        DamageCase{"Intact", [](Bytes&) {}, ""},
        DamageCase{"OverFourMebibytes", [](Bytes& b) { b.resize(4'194'305, 0); }, kInvalid},
        // Exactly 4 MiB is read; what follows the lap is then left over.
        DamageCase{"ExactlyFourMebibytes", [](Bytes& b) { b.resize(4'194'304, 0); },
                   "damaged: Trailing checkpoint data"},
        DamageCase{"ThreeBytes", [](Bytes& b) { b.resize(3); }, kTruncated},
        DamageCase{"Magic", [](Bytes& b) { b[3] = 'X'; }, kInvalid},
        DamageCase{"VersionTwoWithGarbage",
                   [](Bytes& b) {
                       // Only the first 8 bytes remain, so the answer shows that the version is
                       // judged before what follows it is read. With version 1 the same length is
                       // truncated.
                       b.resize(8);
                       putU32(b, 4, 2);
                   },
                   "unsupported: Unsupported ghost format or race rules"},
        DamageCase{"RulesTwo", [](Bytes& b) { putU32(b, 8, 2); },
                   "unsupported: Unsupported ghost format or race rules"},
        DamageCase{"NothingAfterTheVersion", [](Bytes& b) { b.resize(8); }, kTruncated},
        DamageCase{"OwnerOfThirtyThreeBytes", [](Bytes& b) { putU32(b, 20, 33); },
                   "damaged: Checkpoint text exceeds limit"},
        // A 31-byte owner is read and then refused by the lap's own checks.
        DamageCase{"OwnerOfThirtyOneBytes",
                   [](Bytes& b) {
                       // The length and the text shrink together. Without the erase, the fields
                       // after the owner would be read one byte early and could fail for another
                       // reason.
                       putU32(b, 20, 31);
                       b.erase(b.begin() + 24);
                   },
                   kInvalid},
        DamageCase{"SuperTwo", [](Bytes& b) { putU32(b, kSuper, 2); }, kInvalid},
        DamageCase{"CompetitionTwo", [](Bytes& b) { putU32(b, kCompetition, 2); }, kInvalid},
        DamageCase{"TimeWordAboveThreeBytes", [](Bytes& b) { putU32(b, kLapTime, 0x0100'0000); },
                   kInvalid},
        DamageCase{"TimeNotBcd", [](Bytes& b) { putU32(b, kLapTime, 0x0000'5A00); },
                   "argument: Invalid ghost lap BCD time"},
        DamageCase{"TenMinutes", [](Bytes& b) { putU32(b, kLapTime, 0x0010'0000); },
                   "argument: Ghost lap time outside original clock"},
        DamageCase{"ProgressOfSeventeenBits",
                   [](Bytes& b) { putU32(b, kStartCrossing + 16, 0x10000); }, kInvalid},
        DamageCase{"EstimateThirteen", [](Bytes& b) { putU32(b, kStartCrossing + 20, 13); },
                   kInvalid},
        DamageCase{"FlagsFour", [](Bytes& b) { putU32(b, kStartCrossing + 24, 4); }, kInvalid},
        DamageCase{"BothFlags", [](Bytes& b) { putU32(b, kStartCrossing + 24, 3); }, kInvalid},
        DamageCase{"OneSample", [](Bytes& b) { putU32(b, kSampleCount, 1); }, kInvalid},
        DamageCase{"TooManySamples", [](Bytes& b) { putU32(b, kSampleCount, 65'537); }, kInvalid},
        DamageCase{"SamplesPastTheEnd", [](Bytes& b) { putU32(b, kSampleCount, 30); }, kTruncated},
        DamageCase{"SixtyFiveBridgeRecords", [](Bytes& b) { putU32(b, kSampleCount + 4, 65); },
                   kInvalid},
        DamageCase{"RestartedTwo", [](Bytes& b) { putU32(b, kSamples + 32, 2); }, kInvalid},
        DamageCase{"PhaseFour", [](Bytes& b) { b[kSamples + 29] = 4; }, kInvalid},
        DamageCase{"SampleSegmentOneHundred", [](Bytes& b) { b[kSamples + 28] = 100; }, kInvalid},
        DamageCase{"BridgeIndexPastTheRecords", [](Bytes& b) { b[kSamples + 30] = 1; }, kInvalid},
        DamageCase{"BridgeValueCountZero", [](Bytes& b) { putU32(b, kBridgeCount, 0); }, kInvalid},
        DamageCase{"BridgeValueCountFour", [](Bytes& b) { putU32(b, kBridgeCount, 4); }, kInvalid},
        DamageCase{"BridgeValueCountOver510", [](Bytes& b) { putU32(b, kBridgeCount, 513); },
                   kInvalid},
        DamageCase{"BridgeValuesPastTheEnd", [](Bytes& b) { putU32(b, kBridgeCount, 9); },
                   kTruncated},
        DamageCase{"BridgeValueOfSeventeenBits",
                   [](Bytes& b) { putU32(b, kBridgeCount + 8, 0x10000); }, kInvalid},
        DamageCase{"BridgeGroupOffTheBridge", [](Bytes& b) { b[kBridgeCount + 4] = 50; }, kInvalid},
        DamageCase{"TruncatedBridgeGeometry", [](Bytes& b) { b.resize(kBridgeCount - 1); },
                   kTruncated},
        DamageCase{"TrailingByte", [](Bytes& b) { b.push_back(0); },
                   "damaged: Trailing checkpoint data"}),
    [](const auto& info) { return std::string(info.param.name); });

// `breakIt` changes a valid lap of `track`. Track 5 is the one whose laps carry bridge records, so
// the choice of track decides which bridge rules apply.
struct LapFault {
    const char* name;
    std::uint32_t track;
    std::function<void(GhostLap&)> breakIt;
    const char* failure;
};

class GhostLapValidation : public testing::TestWithParam<LapFault> {};

TEST_P(GhostLapValidation, RefusesToWriteAnInvalidLap) {
    GhostLap lap = test_records::ghostLap(GetParam().track);
    GetParam().breakIt(lap);
    Bytes bytes;
    // The assignment happens only if writeGhostLap returns, so after a refusal `bytes` is still
    // empty.
    EXPECT_EQ(failureOf([&] { bytes = writeGhostLap(lap); }), GetParam().failure);
    // A lap that the writer accepts must also pass the reader unchanged; otherwise a saved ghost
    // could not be loaded again.
    if (std::string(GetParam().failure).empty()) {
        EXPECT_EQ(readGhostLap(bytes), lap);
    } else {
        EXPECT_TRUE(bytes.empty());
    }
}

// The writer applies the lap's own rules, so a faulty lap gets the same message here as faulty
// bytes do on reading. The start may lack an estimate, but one that is present must match its
// progress; the end always needs one.
INSTANTIATE_TEST_SUITE_P(
    Cases, GhostLapValidation,
    testing::Values(
        LapFault{"Valid", 3, [](GhostLap&) {}, ""},
        LapFault{"StartWithoutEstimate", 3, [](GhostLap& l) { l.start.hundredthsEstimate = 0; },
                 ""},
        LapFault{"OwnerUppercase", 3, [](GhostLap& l) { l.owner[0] = 'A'; }, kInvalid},
        LapFault{"OwnerShort", 3, [](GhostLap& l) { l.owner.pop_back(); }, kInvalid},
        LapFault{"TrackEight", 3, [](GhostLap& l) { l.track = 8; }, kInvalid},
        LapFault{"NoTrackIdentity", 3, [](GhostLap& l) { l.trackIdentity = 0; }, kInvalid},
        LapFault{"NoAccelerationMode", 3, [](GhostLap& l) { l.accelerationModes = 0; }, kInvalid},
        LapFault{"AccelerationModeFour", 3, [](GhostLap& l) { l.accelerationModes = 4; }, kInvalid},
        LapFault{"HundredthsOffByOne", 3, [](GhostLap& l) { l.hundredths = 101; }, kInvalid},
        LapFault{"TimeNotBcd", 3, [](GhostLap& l) { l.lapTime.seconds = 0x0A; },
                 "argument: Invalid ghost lap BCD time"},
        LapFault{"ElapsedNotTheCrossings", 3, [](GhostLap& l) { l.elapsed += 1; }, kInvalid},
        LapFault{"NegativeCrossing", 3,
                 [](GhostLap& l) {
                     // Moving the start to -1 lengthens the lap to end - (-1) = end + 1. With
                     // `elapsed` adjusted, the row does not fail merely because it differs from
                     // the crossings.
                     l.start.crossingTime = -1;
                     l.elapsed = l.end.crossingTime + 1;
                 },
                 kInvalid},
        LapFault{"FrameMoreThanATickLate", 3,
                 [](GhostLap& l) { l.end.frameTime = l.end.crossingTime + 120'001; }, kInvalid},
        LapFault{"InterpolatedAndRestarted", 3, [](GhostLap& l) { l.end.restarted = true; },
                 kInvalid},
        LapFault{"StartEstimateNotItsProgress", 3,
                 [](GhostLap& l) { l.start.hundredthsEstimate = 8; }, kInvalid},
        LapFault{"EndEstimateMissing", 3,
                 [](GhostLap& l) {
                     // Progress 0 does not excuse a missing estimate at the end crossing: the next
                     // row keeps the progress and is accepted with an estimate of 12.
                     l.end.subTickProgress = 0;
                     l.end.hundredthsEstimate = 0;
                 },
                 kInvalid},
        LapFault{"EndEstimateOfProgressZero", 3,
                 [](GhostLap& l) {
                     l.end.subTickProgress = 0;
                     l.end.hundredthsEstimate = 12;
                 },
                 ""},
        LapFault{"PhaseOffTheBridgeTrack", 3, [](GhostLap& l) { l.samples[2].bridgePhase = 1; },
                 kInvalid},
        LapFault{"BridgeTrackWithoutRecords", 5,
                 [](GhostLap& l) {
                     // The samples are detached as well, so no index points past the emptied list
                     // and what is left to refuse is the bridge track without records.
                     l.bridgeRecords.clear();
                     for (GhostSample& s : l.samples) {
                         s.bridgeRecord = kNoBridgeRecord;
                     }
                 },
                 kInvalid},
        LapFault{"RecordOffTheBridgeTrack", 2,
                 [](GhostLap& l) {
                     // The record is taken from a lap of track 5; it is its presence on track 2
                     // that is refused.
                     l.bridgeRecords.push_back(test_records::recordedLap(5).bridgeRecords[0]);
                 },
                 kInvalid},
        LapFault{"SampleJumpsMoreThanATick", 3, [](GhostLap& l) { l.samples[5].time += 120'001; },
                 kInvalid}),
    [](const auto& info) { return std::string(info.param.name); });

// These files are intact, so a mismatch is reported as unsupported and not as damage. The matching
// call comes first to show that the later refusals stem from the changed key or identity.
TEST(GhostLapFile, AGhostOfAnotherKeyOrTrackDataIsUnsupported) {
    const GhostLap lap = test_records::ghostLap(3);
    const Bytes bytes = writeGhostLap(lap);
    const std::string unsupported =
        "unsupported: Ghost belongs to different career, track or track data";
    PersonalBestKey key = lap.key();
    EXPECT_EQ(failureOf([&] { readGhostLapFor(bytes, key, lap.trackIdentity); }), "");
    EXPECT_EQ(failureOf([&] { readGhostLapFor(bytes, key, lap.trackIdentity + 1); }), unsupported);
    PersonalBestKey otherOwner = key;
    // Changes the last of the 32 characters, keeping the length valid. The owner in the fixture
    // must not already end in '0', or the key would stay equal.
    otherOwner.owner[31] = '0';
    PersonalBestKey otherTrack = key;
    otherTrack.track = 4;
    PersonalBestKey otherLeague = key;
    otherLeague.league = 1;
    for (const PersonalBestKey& other : {otherOwner, otherTrack, otherLeague}) {
        EXPECT_EQ(failureOf([&] { readGhostLapFor(bytes, other, lap.trackIdentity); }),
                  unsupported);
    }
}

TEST(GhostLapPayloadReader, ClassifiesGhostFilesThroughTheSavedFileEnvelope) {
    SavedPayloadReaders readers;
    registerRecordPayloadReaders(readers);
    const Bytes payload = writeGhostLap(test_records::ghostLap(3));
    // The envelope is built anew around each altered payload, so the change is judged by the
    // registered ghost reader and not as a mismatch between envelope and payload.
    const auto classify = [&](const Bytes& p) {
        return classifySavedFileBytes(buildSavedFileEnvelope(kGhostFileKind, 3, p), kGhostFileKind,
                                      readers);
    };
    const SavedGameRead valid = classify(payload);
    EXPECT_EQ(valid.state, SavedGameFileState::Valid);
    EXPECT_EQ(valid.payload, payload);
    Bytes otherRules = payload;
    putU32(otherRules, 8, 2);
    EXPECT_EQ(classify(otherRules).state, SavedGameFileState::Unsupported);
    Bytes damaged = payload;
    // One byte short, the last bridge-free sample is truncated, a std::runtime_error from the
    // reader.
    damaged.pop_back();
    EXPECT_EQ(classify(damaged).state, SavedGameFileState::Damaged);
    Bytes badTime = payload;
    putU32(badTime, kLapTime, 0x0000'5A00);  // an invalid_argument from the reader is damage too
    EXPECT_EQ(classify(badTime).state, SavedGameFileState::Damaged);
}

}  // namespace
}  // namespace tvn::runtime
