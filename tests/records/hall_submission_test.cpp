/*
 * Checks how Hall and Enhanced submissions are validated, charged for memory, built from a live
 * capture and given their ghost references. The refusal tables start from a well-formed fixture,
 * change a detail, and compare both the class and the text of the exception, which also pins down
 * which check answers first when several could. Separate tests hold the accepted side of several
 * bounds, so a limit that moves either way is noticed. The Hall tests come first and the Enhanced
 * ones mirror them, with their own bounds, messages and charges.
 */
#include "records/hall/hall_submission.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "common/hex.h"
#include "fixtures/thrown_message.h"
#include "hall_submission_fixtures.h"
#include "records/enhanced/enhanced_submission.h"
#include "records/hall/hall_errors.h"
#include "records/hall/hall_identity.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {
namespace {

using fixtures::invalidArgumentOf;
using namespace testing_support;

// The class of exception matters as much as its text: different content or rules must be told
// apart from a damaged ghost.
enum class Kind { InvalidArgument, Runtime, Unsupported };

struct Failure {
    Kind kind;
    std::string message;
    friend bool operator==(const Failure&, const Failure&) = default;
};

// Lets GoogleTest print a mismatch readably. The kind appears as its number, 0 for
// InvalidArgument, 1 for Runtime and 2 for Unsupported, so reordering the enum changes the output.
std::ostream& operator<<(std::ostream& out, const Failure& failure) {
    return out << static_cast<int>(failure.kind) << " \"" << failure.message << "\"";
}

// How a call fails: the unsupported classes first, then the two standard ones.
template <class Call>
Failure failureOf(Call&& call) {
    // The first handler that matches wins, so a class derived from a standard one must be listed
    // above it. An exception of another type passes through and fails the test by itself.
    try {
        call();
    } catch (const UnsupportedHallGhost& error) {
        return {Kind::Unsupported, error.what()};
    } catch (const UnsupportedEnhancedRecords& error) {
        return {Kind::Unsupported, error.what()};
    } catch (const std::invalid_argument& error) {
        return {Kind::InvalidArgument, error.what()};
    } catch (const std::runtime_error& error) {
        return {Kind::Runtime, error.what()};
    }
    // A call that returns normally still needs a result. This text is expected by no case, so a
    // missing refusal shows up as a mismatch.
    return {Kind::Runtime, "(no failure)"};
}

constexpr HallBoardKey kBoard = lapBoard(1);
// 1 minute, 2 seconds and 34 hundredths, as BCD bytes.
constexpr HallBcdTime kTime{0x01, 0x02, 0x34};

// A ghost on the bridge track: every sample refers to one bridge record of segment 51.
HallGhost bridgeGhost(std::uint8_t attempt, std::size_t valueRoom) {
    HallGhost ghost = hallLapGhost(attempt, lapBoard(5), kTime);
    GhostBridgeRecord record;
    // Reserving first is what sets the room: assigning three values to a vector that already has
    // space for them keeps its buffer. The room must therefore be at least 3, and the record has
    // to be moved from here on, since a copy need not keep spare capacity.
    record.sections.reserve(valueRoom);
    record.sections = {0x0033, 0x0001, 0x0002};
    ghost.bridgeRecords.push_back(std::move(record));
    for (GhostSample& sample : ghost.samples) {
        // Index 0 is the record just added, the single one in this ghost.
        sample.bridgeRecord = 0;
    }
    return ghost;
}

// Swaps the recording and leaves the entry as it was, which is how a case makes the two disagree.
// The ghost is moved all the way into the shared pointer, so the capacity reserved by a caller
// survives.
HallSubmission withRecording(HallSubmission submission, HallGhost ghost) {
    submission.recording = shared(std::move(ghost));
    return submission;
}

// The name becomes the suffix of the test's name, so it must be unique in the table and made of
// letters, digits or underscores. The submission is built by a function, so that happens when its
// test runs and not while the table is set up.
struct HallCheckCase {
    const char* name;
    std::function<HallSubmission()> make;
    Failure failure;
};

class HallSubmissionChecks : public testing::TestWithParam<HallCheckCase> {};

TEST_P(HallSubmissionChecks, RefuseWhatACommitCouldNotWrite) {
    // Built outside failureOf, so an exception from a fixture cannot pass for the refusal under
    // test.
    const HallSubmission submission = GetParam().make();
    EXPECT_EQ(failureOf([&] { validateHallSubmission(submission, kTestCompatibility); }),
              GetParam().failure);
}

HallSubmission captured() {
    return capturedHallLap(0x21, kBoard, kTime);
}
HallSubmission encoded() {
    return encodedHallLap(0x21, kBoard, kTime);
}

INSTANTIATE_TEST_SUITE_P(
    Submissions, HallSubmissionChecks,
    testing::Values(
        HallCheckCase{"BadTime",
                      [] {
                          HallSubmission s = captured();
                          // 0x60 is well-formed BCD for 60 seconds, one past the last valid
                          // second. The recording still holds 1:02.34, so the expected text also
                          // shows that the clock bounds are checked before the two times are
                          // compared.
                          s.entry.time = {0x00, 0x60, 0x00};
                          return s;
                      },
                      {Kind::InvalidArgument, "Hall time outside native clock bounds"}},
        HallCheckCase{"NoAttempt",
                      [] {
                          HallSubmission s = hallWithoutGhost(0x21, kBoard, kTime);
                          // Starting from a submission without a ghost leaves no recording whose
                          // attempt could disagree first.
                          s.entry.attemptIdentity = {};
                          return s;
                      },
                      {Kind::InvalidArgument, "Empty Hall attempt ID"}},
        HallCheckCase{"BadName",
                      [] { return hallWithoutGhost(0x21, kBoard, kTime, "Ann!"); },
                      {Kind::InvalidArgument, "Hall name contains an unsupported character"}},
        HallCheckCase{"CapturedWithBytes",
                      [] {
                          HallSubmission s = captured();
                          // One byte is enough: a recording and a payload exclude each other,
                          // whatever the payload holds.
                          s.encodedGhost = {1};
                          return s;
                      },
                      {Kind::InvalidArgument, "Captured Hall recording already has encoded data"}},
        HallCheckCase{"CapturedWithReference",
                      [] {
                          HallSubmission s = captured();
                          // The reference alone, without any bytes, is refused with the same
                          // message.
                          s.entry.hasGhost = true;
                          s.entry.ghostDigest = digestOf(0x44);
                          return s;
                      },
                      {Kind::InvalidArgument, "Captured Hall recording already has encoded data"}},
        HallCheckCase{"RecordingOfAnotherAttempt",
                      [] { return withRecording(captured(), hallLapGhost(0x22, kBoard, kTime)); },
                      {Kind::Runtime, "Invalid Hall ghost"}},
        HallCheckCase{
            "RecordingOfAnotherTime",
            [] {
                // One hundredth more than the entry's 1:02.34, so the times have to match exactly.
                return withRecording(captured(), hallLapGhost(0x21, kBoard, {0x01, 0x02, 0x35}));
            },
            {Kind::Runtime, "Invalid Hall ghost"}},
        HallCheckCase{"RecordingOfOtherRules",
                      [] {
                          HallGhost ghost = hallLapGhost(0x21, kBoard, kTime);
                          // Reported as unsupported and not as invalid, because the ghost is sound
                          // in itself and belongs to other rules.
                          ghost.compatibility.rulesId = 8;
                          return withRecording(captured(), std::move(ghost));
                      },
                      {Kind::Unsupported, "Hall ghost uses different content or rules"}},
        HallCheckCase{"RecordingNoFileCanHold",
                      [] {
                          HallGhost ghost = hallLapGhost(0x21, kBoard, kTime, 4);
                          // The samples at 0, 120,000, 240,000 and 360,000 lose the second one.
                          // The first and last stay, so the ghost still covers the whole lap and
                          // the gap of 240,000 is what gets refused.
                          ghost.samples.erase(ghost.samples.begin() + 1);  // two ticks apart
                          return withRecording(captured(), std::move(ghost));
                      },
                      {Kind::Runtime, "Invalid Hall ghost"}},
        HallCheckCase{"SampleRoom",
                      [] {
                          HallGhost ghost = hallLapGhost(0x21, kBoard, kTime);
                          // Two samples are in use; the bound applies to the capacity held. One
                          // less, 65,536, is accepted in TheWellFormedFormsPass.
                          ghost.samples.reserve(65'537);
                          return withRecording(captured(), std::move(ghost));
                      },
                      {Kind::InvalidArgument, "Captured Hall recording exceeds allocation bound"}},
        HallCheckCase{"BridgeRecordRoom",
                      [] {
                          HallGhost ghost = hallLapGhost(0x21, kBoard, kTime);
                          // No bridge record is in use here, so the room alone causes the refusal.
                          ghost.bridgeRecords.reserve(65);
                          return withRecording(captured(), std::move(ghost));
                      },
                      {Kind::InvalidArgument, "Captured Hall recording exceeds allocation bound"}},
        HallCheckCase{"BridgeValueRoom",
                      [] {
                          // The entry must be on track 5 like bridgeGhost, otherwise the boards
                          // would differ as well. Room for 512 values passes, and 513 does not.
                          HallSubmission s = capturedHallLap(0x21, lapBoard(5), kTime);
                          return withRecording(s, bridgeGhost(0x21, 513));
                      },
                      {Kind::InvalidArgument, "Captured Hall bridge exceeds allocation bound"}},
        HallCheckCase{"BytesWithoutReference",
                      [] {
                          HallSubmission s = encoded();
                          // With the next case this covers both directions: hasGhost must be set
                          // exactly when there are bytes.
                          s.entry.hasGhost = false;
                          return s;
                      },
                      {Kind::InvalidArgument, "Hall ghost reference and payload disagree"}},
        HallCheckCase{"ReferenceWithoutBytes",
                      [] {
                          HallSubmission s = encoded();
                          s.encodedGhost.clear();
                          return s;
                      },
                      {Kind::InvalidArgument, "Hall ghost reference and payload disagree"}},
        HallCheckCase{"EncodedAboveBound",
                      [] {
                          HallSubmission s = encoded();
                          // Growing the file appends zero bytes, which would also spoil its
                          // contents. The expected text is the one for size, so the length is
                          // checked before the bytes are read.
                          s.encodedGhost.resize(2'494'845);
                          return s;
                      },
                      {Kind::InvalidArgument, "Hall ghost exceeds its bound"}},
        HallCheckCase{"EncodedDamaged",
                      [] {
                          HallSubmission s = encoded();
                          // One flipped bit also leaves the entry's digest out of date, yet the
                          // expected failure is the invalid ghost and not the digest mismatch.
                          s.encodedGhost[60] ^= 0x01;
                          return s;
                      },
                      {Kind::Runtime, "Invalid Hall ghost"}},
        HallCheckCase{"EncodedOfAnotherEntry",
                      [] {
                          HallSubmission s = encoded();
                          // The bytes and their digest still agree, but the file was written for
                          // attempt 0x21.
                          s.entry.attemptIdentity = attemptOf(0x22);
                          return s;
                      },
                      {Kind::Runtime, "Invalid Hall ghost"}},
        HallCheckCase{"DigestMismatch",
                      [] {
                          HallSubmission s = encoded();
                          // The file is intact and fits the entry, so the comparison of digests is
                          // the check left to fail.
                          s.entry.ghostDigest[31] ^= 0x01;
                          return s;
                      },
                      {Kind::InvalidArgument, "Hall ghost digest mismatch"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HallSubmission, TheWellFormedFormsPass) {
    EXPECT_NO_THROW(validateHallSubmission(captured(), kTestCompatibility));
    EXPECT_NO_THROW(validateHallSubmission(encoded(), kTestCompatibility));
    EXPECT_NO_THROW(
        validateHallSubmission(hallWithoutGhost(0x21, raceBoard(1), kTime), kTestCompatibility));
    HallSubmission largest = captured();
    HallGhost ghost = hallLapGhost(0x21, kBoard, kTime);
    // The largest sample room allowed, the other side of the SampleRoom case. The ghost is moved
    // afterwards so that the capacity reaches the validator.
    ghost.samples.reserve(65'536);
    largest.recording = shared(std::move(ghost));
    EXPECT_NO_THROW(validateHallSubmission(largest, kTestCompatibility)) << "room for 65,536";
    const HallSubmission bridge =
        withRecording(capturedHallLap(0x21, lapBoard(5), kTime), bridgeGhost(0x21, 512));
    EXPECT_NO_THROW(validateHallSubmission(bridge, kTestCompatibility)) << "room for 512";
}

// The charges, from the room of every vector: 40 x (sample room + 7) + 96 x bridge room + the
// value room in bytes of the bridge records in use, plus the encoded ghost's size.
TEST(HallSubmission, PendingBytesCountTheRoomHeld) {
    HallGhost ghost = hallLapGhost(0x21, kBoard, kTime);
    // 40 * (100 + 7) = 4,280 bytes, although two samples are in use.
    ghost.samples.reserve(100);
    HallSubmission submission = captured();
    submission.recording = shared(std::move(ghost));
    EXPECT_EQ(hallSubmissionPendingBytes(submission), 40u * 107);

    HallGhost bridge = bridgeGhost(0x21, 9);
    // Moving the record into the larger buffer keeps its own room for 9 values. The total is 40 *
    // (2 + 7) = 360 for the samples, 96 * 4 = 384 for the records and 9 * 2 = 18 for the values,
    // 762 in all.
    bridge.bridgeRecords.reserve(4);
    submission.recording = shared(std::move(bridge));
    EXPECT_EQ(hallSubmissionPendingBytes(submission), 40u * 9 + 96 * 4 + 18);

    const HallSubmission file = encoded();
    ASSERT_EQ(file.encodedGhost.size(), 196u) << "the smallest ghost file";
    // Without a recording the fixed part is 128, to which the file's 196 bytes are added. The line
    // below shows the 128 alone, for an entry with no ghost.
    EXPECT_EQ(hallSubmissionPendingBytes(file), 196u + 128);
    EXPECT_EQ(hallSubmissionPendingBytes(hallWithoutGhost(0x21, raceBoard(1), kTime)), 128u);
}

TEST(HallSubmission, TheLiveCaptureCarriesNoDigestAndTheHallName) {
    HallEntry fields = captured().entry;
    // Spaces at both ends are dropped and the double space inside becomes one.
    fields.displayName = " Ann  Lee ";
    const HallSubmission submission = hallSubmissionFromCapture(fields, captured().recording);
    EXPECT_EQ(submission.entry.displayName, "Ann Lee");
    EXPECT_TRUE(submission.encodedGhost.empty());
    // The recording is null in the call below, so the refusal comes from the reference in the
    // entry itself.
    fields.hasGhost = true;
    fields.ghostDigest = digestOf(1);
    EXPECT_EQ(invalidArgumentOf([&] { hallSubmissionFromCapture(fields, nullptr); }),
              "Live Hall capture must not supply a digest");
}

TEST(HallSubmission, ReferencesComeFromTheRecording) {
    const HallSubmission submission = capturedHallLap(0x21, kBoard, kTime, " Ann ");
    // The pointer is borrowed from the submission, which has to outlive the call. The name's
    // spaces do not affect the digest, since hallLapGhost takes no name, and so it can be compared
    // with that of encoded().
    const HallEntry derived = deriveHallReferences(submission.entry, submission.recording.get());
    EXPECT_TRUE(derived.hasGhost);
    EXPECT_EQ(derived.ghostDigest, encoded().entry.ghostDigest) << "the digest of its ghost file";
    EXPECT_EQ(derived.displayName, "Ann");

    // A null recording is valid for an entry that claims no ghost, and leaves it without one.
    const HallEntry race =
        deriveHallReferences(hallWithoutGhost(0x21, raceBoard(1), kTime).entry, nullptr);
    EXPECT_FALSE(race.hasGhost);

    // Under the recording's own compatibility: another content still derives, another attempt
    // does not.
    HallGhost foreign = hallLapGhost(0x21, kBoard, kTime);
    foreign.compatibility.contentId = 99;
    EXPECT_TRUE(deriveHallReferences(submission.entry, &foreign).hasGhost);
    const HallGhost other = hallLapGhost(0x22, kBoard, kTime);
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { deriveHallReferences(submission.entry, &other); }),
              "Invalid Hall ghost");
    // An entry that already has a reference is refused, since a digest supplied from outside could
    // not be tied to any recording here.
    EXPECT_EQ(invalidArgumentOf([&] { deriveHallReferences(encoded().entry, nullptr); }),
              "Hall submission references must be derived from their recording");
}

// The Enhanced twin.

constexpr std::int64_t kTotal = 61'234'567;

// 61.234567 seconds, which is 512 samples. With encodedEnhancedLap given the same arguments, both
// forms describe one lap and their digests can be compared.
EnhancedSubmission enhancedCaptured() {
    return capturedEnhancedLap(0x31, kBoard, kTotal);
}
EnhancedSubmission enhancedEncoded() {
    return encodedEnhancedLap(0x31, kBoard, kTotal);
}
// Overload of the Hall helper, chosen by the submission's type; the ghost's capacity survives here
// too.
EnhancedSubmission withRecording(EnhancedSubmission submission, EnhancedHallGhost ghost) {
    submission.recording = shared(std::move(ghost));
    return submission;
}

struct EnhancedCheckCase {
    const char* name;
    std::function<EnhancedSubmission()> make;
    Failure failure;
};

class EnhancedSubmissionChecks : public testing::TestWithParam<EnhancedCheckCase> {};

TEST_P(EnhancedSubmissionChecks, RefuseWhatACommitCouldNotWrite) {
    // Built before failureOf for the same reason as in the Hall checks.
    const EnhancedSubmission submission = GetParam().make();
    EXPECT_EQ(
        failureOf([&] { validateEnhancedSubmission(submission, kEnhancedTestCompatibility); }),
        GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Submissions, EnhancedSubmissionChecks,
    testing::Values(
        EnhancedCheckCase{"Unrankable",
                          [] {
                              EnhancedSubmission s = enhancedWithoutGhost(0x31, kBoard, kTotal);
                              // The time's value stays valid and its status alone makes it
                              // unrankable.
                              s.entry.time.status = kEnhancedTimeRestarts;
                              return s;
                          },
                          {Kind::InvalidArgument, "Unrankable Enhanced submission"}},
        EnhancedCheckCase{"NoAttempt",
                          [] {
                              EnhancedSubmission s = enhancedWithoutGhost(0x31, kBoard, kTotal);
                              // Unlike the Hall side, a missing attempt has no message of its own
                              // and shares the general one.
                              s.entry.attemptIdentity = {};
                              return s;
                          },
                          {Kind::InvalidArgument, "Invalid Enhanced record"}},
        EnhancedCheckCase{"CapturedWithBytes",
                          [] {
                              EnhancedSubmission s = enhancedCaptured();
                              s.encodedGhost = {1};
                              return s;
                          },
                          {Kind::InvalidArgument, "Enhanced capture already has encoded data"}},
        EnhancedCheckCase{"RecordingOfAnotherTime",
                          [] {
                              // A microsecond longer gives the same number of samples, since the
                              // last one at 61,270,000 is still past the end. The time is what
                              // differs from the entry.
                              return withRecording(enhancedCaptured(),
                                                   enhancedLapGhost(0x31, kBoard, kTotal + 1));
                          },
                          {Kind::Runtime, "Invalid Enhanced record format"}},
        EnhancedCheckCase{
            "RecordingOfOtherContent",
            [] {
                EnhancedHallGhost ghost = enhancedLapGhost(0x31, kBoard, kTotal);
                // As on the Hall side, a ghost of other content is unsupported and not malformed.
                ghost.compatibility.contentId = 5;
                return withRecording(enhancedCaptured(), std::move(ghost));
            },
            {Kind::Unsupported, "Enhanced record belongs to different content, rules or timing"}},
        EnhancedCheckCase{"RecordingNoFileCanHold",
                          [] {
                              EnhancedHallGhost ghost = enhancedLapGhost(0x31, kBoard, kTotal);
                              // Removing the sample at 70,000 leaves -50,000 followed by 190,000,
                              // two ticks apart. The Hall counterpart fails as a runtime error,
                              // this one as an invalid argument.
                              ghost.recording.samples.erase(ghost.recording.samples.begin() + 1);
                              return withRecording(enhancedCaptured(), std::move(ghost));
                          },
                          {Kind::InvalidArgument, "Invalid Enhanced record"}},
        EnhancedCheckCase{"RestartRoom",
                          [] {
                              EnhancedHallGhost ghost = enhancedLapGhost(0x31, kBoard, kTotal);
                              // The list of restarts stays empty; its capacity is bounded like
                              // that of the samples.
                              ghost.recording.restartTimes.reserve(65'537);
                              return withRecording(enhancedCaptured(), std::move(ghost));
                          },
                          {Kind::InvalidArgument, "Enhanced capture exceeds allocation bounds"}},
        EnhancedCheckCase{"SampleRoom",
                          [] {
                              EnhancedHallGhost ghost = enhancedLapGhost(0x31, kBoard, kTotal);
                              ghost.recording.samples.reserve(65'537);
                              return withRecording(enhancedCaptured(), std::move(ghost));
                          },
                          {Kind::InvalidArgument, "Enhanced capture exceeds allocation bounds"}},
        EnhancedCheckCase{"ReferenceWithoutBytes",
                          [] {
                              EnhancedSubmission s = enhancedEncoded();
                              // clear() empties the vector but keeps its capacity, so whether
                              // there is data is judged by size and not by room.
                              s.encodedGhost.clear();
                              return s;
                          },
                          {Kind::InvalidArgument, "Enhanced reference and data disagree"}},
        EnhancedCheckCase{"AtTheSizeBound",
                          [] {
                              EnhancedSubmission s = enhancedEncoded();
                              // The appended zero bytes break the file, so it cannot pass. Failing
                              // on the format, and not on the allocation bound, shows that this
                              // size is still let through to the reader.
                              s.encodedGhost.resize(3'019'196);
                              return s;
                          },
                          {Kind::Runtime, "Invalid Enhanced record format"}},
        EnhancedCheckCase{"AboveTheSizeBound",
                          [] {
                              EnhancedSubmission s = enhancedEncoded();
                              // One byte more, and the size is refused before the format is looked
                              // at.
                              s.encodedGhost.resize(3'019'197);
                              return s;
                          },
                          {Kind::InvalidArgument, "Enhanced ghost exceeds allocation bound"}},
        EnhancedCheckCase{"AboveTheRoomBound",
                          [] {
                              EnhancedSubmission s = enhancedEncoded();
                              // The contents stay valid and short. The room may be up to twice the
                              // size bound, 2 * 3,019,196 = 6,038,392, and this is one more.
                              s.encodedGhost.reserve(6'038'393);
                              return s;
                          },
                          {Kind::InvalidArgument, "Enhanced ghost exceeds allocation bound"}},
        EnhancedCheckCase{"DigestMismatch",
                          [] {
                              EnhancedSubmission s = enhancedEncoded();
                              // Changes the first digest byte, where the Hall case changes byte
                              // 31, and leaves the file intact.
                              s.entry.ghostDigest[0] ^= 0x80;
                              return s;
                          },
                          {Kind::InvalidArgument, "Enhanced ghost digest mismatch"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnhancedSubmission, TheWellFormedFormsPass) {
    EXPECT_NO_THROW(validateEnhancedSubmission(enhancedCaptured(), kEnhancedTestCompatibility));
    EXPECT_NO_THROW(validateEnhancedSubmission(enhancedEncoded(), kEnhancedTestCompatibility));
    EnhancedSubmission roomy = enhancedEncoded();
    // Exactly the room bound, the accepted side of AboveTheRoomBound. It is reserved on the object
    // passed to the validator, so no copy can drop it.
    roomy.encodedGhost.reserve(6'038'392);
    EXPECT_NO_THROW(validateEnhancedSubmission(roomy, kEnhancedTestCompatibility));
}

// 40 x sample room + 96 x bridge room + 8 x restart room + 496 + the value room in bytes of the
// bridge records in use, plus the encoded ghost's room; 256 and the room without a recording.
TEST(EnhancedSubmission, PendingBytesCountTheRoomHeld) {
    EnhancedHallGhost ghost = enhancedLapGhost(0x31, kBoard, kTotal);
    ghost.recording.samples.reserve(600);
    // Reserved before the push, so adding one record does not change the room of 3.
    ghost.recording.bridgeRecords.reserve(3);
    ghost.recording.bridgeRecords.push_back(GhostBridgeRecord{});
    // Room for 7 values of 2 bytes gives the 14 in the sum, although the record holds none. The
    // total is 24,000 + 288 + 40 + 496 + 14 = 24,838.
    ghost.recording.bridgeRecords[0].sections.reserve(7);
    ghost.recording.restartTimes.reserve(5);
    const EnhancedSubmission submission = withRecording(enhancedCaptured(), std::move(ghost));
    EXPECT_EQ(enhancedSubmissionPendingBytes(submission), 40u * 600 + 96 * 3 + 8 * 5 + 496 + 14);

    EnhancedSubmission file = enhancedWithoutGhost(0x31, kBoard, kTotal);
    file.encodedGhost.reserve(1000);
    // Resizing below the capacity does not give memory back, so the charge is 1,000 + 256 = 1,256.
    // The Hall function charges the size of its file instead.
    file.encodedGhost.resize(10);
    EXPECT_EQ(enhancedSubmissionPendingBytes(file), 1000u + 256) << "room, not size";
}

// SHA-256 worked out with an independent implementation: the run 01 02 .. 10 derived over u32
// 19 | "TVN Enhanced timing" | u32 method | run, then run | sequence u64 | kind.
TEST(EnhancedSubmission, EnhancedAttemptsHaveTheirOwnIdentities) {
    RunIdentity run{};
    for (std::size_t k = 0; k < run.size(); ++k) {
        run[k] = static_cast<std::uint8_t>(k + 1);
    }
    // The arguments after the run are the sequence, the kind and the method. The expected values
    // are fixed on purpose: a change to the order, width or label of the hashed fields would give
    // stored attempts new identities.
    EXPECT_EQ(hexFromBytes(enhancedAttemptIdentity(run, 1, 0, 1)),
              "c801300910a147b2c0e42480277c225f");
    EXPECT_EQ(hexFromBytes(enhancedAttemptIdentity(run, 3, 1, 1)),
              "edc2dfd6305cb207b1b54f60bc9f0b67");
    // Differs from the first call in the method alone, which must be enough to change the
    // identity.
    EXPECT_EQ(hexFromBytes(enhancedAttemptIdentity(run, 1, 0, 2)),
              "fe9f7245611c2ce4b6d9a129b12a88a1");
    EXPECT_EQ(hexFromBytes(hallAttemptIdentity(run, 1, 0)), "82f1cc1aa36a98bfe89375ad725d8731")
        << "the Original attempt of the same crossing";
    // Method 0 stands for no method and is refused, so no identity can be made without one.
    EXPECT_EQ(invalidArgumentOf([&] { enhancedAttemptIdentity(run, 1, 0, 0); }),
              "Missing Enhanced timing method");
}

TEST(EnhancedSubmission, TheLiveCaptureAndTheEntryPart) {
    EnhancedHallEntry fields = enhancedCaptured().entry;
    // The trailing space is dropped, as it is for a Hall name.
    fields.displayName = "Ann ";
    const EnhancedSubmission submission =
        enhancedSubmissionFromCapture(fields, enhancedCaptured().recording);
    EXPECT_EQ(submission.entry.displayName, "Ann");
    EnhancedSubmission held = enhancedEncoded();
    // A value other than 0, so that copying it by mistake would be seen below.
    held.entry.insertionSequence = 9;
    const EnhancedHallEntry entry = enhancedHallEntryFromSubmission(held);
    EXPECT_EQ(entry.attemptIdentity, held.entry.attemptIdentity);
    EXPECT_EQ(entry.ghostDigest, held.entry.ghostDigest);
    EXPECT_TRUE(entry.hasGhost);
    EXPECT_EQ(entry.insertionSequence, 0u) << "left to the caller";
    fields.hasGhost = true;
    fields.ghostDigest = digestOf(1);
    EXPECT_EQ(invalidArgumentOf([&] { enhancedSubmissionFromCapture(fields, nullptr); }),
              "Enhanced live capture supplied a digest");
    // The references of an encoded submission cannot be derived again without its recording, even
    // though they are correct.
    EXPECT_EQ(
        invalidArgumentOf([&] { deriveEnhancedReferences(enhancedEncoded().entry, nullptr); }),
        "Enhanced references must come from a recording");
    const EnhancedSubmission captured = enhancedCaptured();
    // Deriving from the capture gives the digest that the encoded form gets from its file, so both
    // routes lead to the same reference.
    EXPECT_EQ(deriveEnhancedReferences(captured.entry, captured.recording.get()).ghostDigest,
              enhancedEncoded().entry.ghostDigest);
}

}  // namespace
}  // namespace tvn::runtime
