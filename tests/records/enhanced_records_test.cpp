/*
 * Checks the in-memory rules of Enhanced records: compatibility, Hall tables, personal bests and
 * recordings. Tables and best books are driven through their inserts and offers, and their return
 * values, ranks and numbering are compared. Validation is tested with parameter tables: a valid
 * object is built, one function breaks it, and the resulting message is compared, where an empty
 * message means accepted. Ranking works on whole milliseconds while the times are microseconds, so
 * many numbers here sit just beside a rounding edge.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fixtures/thrown_message.h"
#include "record_fixtures.h"
#include "records/enhanced/enhanced_best.h"
#include "records/hall/enhanced_hall_of_fame.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {
namespace {

using fixtures::invalidArgumentOf;
using fixtures::thrownMessage;
using test_records::compatibility;
using test_records::rankableTime;

// The message of an UnsupportedEnhancedRecords, "" when none is thrown.
template <class Call>
std::string unsupportedOf(Call&& call) {
    return thrownMessage<UnsupportedEnhancedRecords>(call);
}

// A zero content or rules identity is an invalid argument, while an unknown timing method has its
// own exception type. The table and the best book both make this check in their constructors.
TEST(EnhancedCompatibility, NeedsBothIdentitiesAndKnowsOnlyTimingMethodOne) {
    EXPECT_EQ(invalidArgumentOf([] { compatibility().validate(); }), "");
    EXPECT_EQ(invalidArgumentOf([] {
                  EnhancedCompatibility{0, 1, 1}.validate();
              }),
              "Invalid Enhanced record");
    EXPECT_EQ(invalidArgumentOf([] {
                  EnhancedCompatibility{5, 0, 1}.validate();
              }),
              "Invalid Enhanced record");
    // Another method is a record of another kind, reported as Unsupported.
    EXPECT_EQ(unsupportedOf([] {
                  EnhancedHallOfFame table({5, 1, 2});
              }),
              "Unsupported Enhanced timing method");
    EXPECT_EQ(unsupportedOf([] {
                  EnhancedBestBook book({5, 1, 0});
              }),
              "Unsupported Enhanced timing method");
}

// The id becomes the last identity byte, so different ids mean different attempts, and it must not
// be 0 because a zero identity is refused. The default key is board 14, from 3 × 4 + 1 × 2 + 0.
// The insertion sequence is left for the table or the test to set.
EnhancedHallEntry entry(std::uint8_t id, std::int64_t total, HallBoardKey key = {3, 1, 0}) {
    EnhancedHallEntry e;
    e.attemptIdentity.fill(0);
    e.attemptIdentity[15] = id;
    e.boardKey = key;
    e.displayName = "Ann " + std::to_string(id);
    e.time = rankableTime(total);
    return e;
}

// Times are rounded to the nearest millisecond, with a half going up: 65,007,400 and 65,006,600
// both give 65,007, but 65,007,500 gives 65,008. Entry 4 comes in last and still leads, as order
// of arrival decides only between equal milliseconds.
TEST(EnhancedHallOfFame, RanksByWholeMillisecondsInInsertionOrder) {
    EnhancedHallOfFame table(compatibility());
    const HallBoardKey key{3, 1, 0};
    EXPECT_EQ(table.insert(entry(1, 65'007'400)), EnhancedHallInsert::Inserted);
    EXPECT_EQ(table.insert(entry(2, 65'006'600)), EnhancedHallInsert::Inserted);
    EXPECT_EQ(table.insert(entry(3, 65'007'500)), EnhancedHallInsert::Inserted);
    EXPECT_EQ(table.insert(entry(4, 60'000'000)), EnhancedHallInsert::Inserted);
    const std::vector<EnhancedHallEntry>& board = table.board(key);
    ASSERT_EQ(board.size(), 4u);
    // 65,007,400 and 65,006,600 are both 65,007 ms: they keep their insertion order.
    EXPECT_EQ(board[0].attemptIdentity[15], 4);
    EXPECT_EQ(board[1].attemptIdentity[15], 1);
    EXPECT_EQ(board[2].attemptIdentity[15], 2);
    EXPECT_EQ(board[3].attemptIdentity[15], 3);
    EXPECT_EQ(board[1].insertionSequence, 1u);
    EXPECT_EQ(board[0].insertionSequence, 4u);
    EXPECT_EQ(table.nextInsertionSequence(), 5u);
    // Equal milliseconds share a rank and the next rank skips ahead, which gives 1, 2, 2, 4.
    // rankOf takes an index into the board counted from 0 and throws one past the end.
    EXPECT_EQ(table.rankOf(key, 0), 1u);
    EXPECT_EQ(table.rankOf(key, 1), 2u);
    EXPECT_EQ(table.rankOf(key, 2), 2u);
    EXPECT_EQ(table.rankOf(key, 3), 4u);
    EXPECT_THROW(table.rankOf(key, 4), std::out_of_range);
    EXPECT_TRUE(table.board({3, 0, 0}).empty());
    EXPECT_EQ(invalidArgumentOf([&] { table.board({8, 0, 0}); }), "Invalid Hall board");
}

TEST(EnhancedHallOfFame, InsertOutcomes) {
    EnhancedHallOfFame table(compatibility());
    const HallBoardKey key{3, 1, 0};
    // Fills the board to its limit of 20 with 60,001 to 60,020 ms, using up sequences 1 to 20.
    for (std::uint8_t k = 1; k <= 20; ++k) {
        ASSERT_EQ(table.insert(entry(k, 60'000'000 + 1'000 * k)), EnhancedHallInsert::Inserted);
    }
    // Equal to the 20th in whole milliseconds: not ranked, nothing changes.
    EXPECT_EQ(table.insert(entry(30, 60'020'400)), EnhancedHallInsert::NotRanked);
    EXPECT_EQ(table.nextInsertionSequence(), 21u);
    // One millisecond better enters; the old 20th drops off.
    EXPECT_EQ(table.insert(entry(31, 60'019'400)), EnhancedHallInsert::Inserted);
    // 60,019,400 rounds to 60,019 ms, equal to the 19th entry, so it goes behind that one into
    // place 20 and pushes out the 60,020 ms entry.
    EXPECT_EQ(table.board(key).size(), 20u);
    EXPECT_EQ(table.board(key).back().attemptIdentity[15], 31);
    EXPECT_EQ(table.nextInsertionSequence(), 22u);

    // The same attempt again: already present; with another time, name or ghost: refused.
    EXPECT_EQ(table.insert(entry(5, 60'005'000)), EnhancedHallInsert::AlreadyPresent);
    EnhancedHallEntry renamed = entry(5, 60'005'000);
    renamed.displayName = "  Ann   5 ";  // normalised before it is compared
    EXPECT_EQ(table.insert(renamed), EnhancedHallInsert::AlreadyPresent);
    // One microsecond more is still 60,005 ms, yet it is refused: a repeated attempt is compared
    // by its exact time, not by its ranking value.
    EnhancedHallEntry otherTime = entry(5, 60'005'001);
    EnhancedHallEntry otherName = entry(5, 60'005'000);
    otherName.displayName = "Bea";
    EnhancedHallEntry otherGhost = entry(5, 60'005'000);
    otherGhost.hasGhost = true;
    otherGhost.ghostDigest.fill(7);
    EnhancedHallEntry otherBoard = entry(5, 60'005'000, {3, 0, 0});
    // An attempt may stand in the table once. Offering it again with other contents, or for
    // another board, is a contradiction and not a second entry, so insert throws where an equal
    // copy would return AlreadyPresent.
    for (const EnhancedHallEntry& e : {otherTime, otherName, otherGhost, otherBoard}) {
        EXPECT_EQ(invalidArgumentOf([&] { table.insert(e); }), "Invalid Enhanced record");
    }

    // Valid but not rankable: refused before the identity is looked up.
    EnhancedHallEntry unrankable = entry(5, 60'005'000);
    unrankable.time.status = kEnhancedTimeDriverSlot;
    // Attempt 5 is in the table, so AlreadyPresent or an exception would show that the identity
    // was looked up first. The numbering does not move either.
    EXPECT_EQ(table.insert(unrankable), EnhancedHallInsert::Unrankable);
    EXPECT_EQ(table.nextInsertionSequence(), 22u);
}

// One way to spoil a valid entry, with the message expected from validation; an empty message
// means the entry is still accepted. The name becomes the test's suffix, so it has to be unique
// and made of letters and digits.
struct EntryFault {
    const char* name;
    std::function<void(EnhancedHallEntry&)> breakIt;
    const char* message;
};

class EnhancedHallEntryFaults : public testing::TestWithParam<EntryFault> {};

// Calls the entry check directly without a table, so the expected messages come from that check
// alone.
TEST_P(EnhancedHallEntryFaults, AreRefusedWithTheirMessage) {
    EnhancedHallEntry e = entry(9, 70'000'000);
    GetParam().breakIt(e);
    EXPECT_EQ(invalidArgumentOf([&] { validateEnhancedHallEntry(e); }), GetParam().message);
}

// Several rules share the message "Invalid Enhanced record", so each of these cases breaks a
// single rule to keep its cause clear. The stored name must already be normalised here, unlike on
// insert, which normalises first.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnhancedHallEntryFaults,
    testing::Values(
        EntryFault{"Valid", [](EnhancedHallEntry&) {}, ""},
        EntryFault{"LapGhost",
                   [](EnhancedHallEntry& e) {
                       // A ghost needs a digest beside the flag, and one non-zero byte is enough
                       // to count as one.
                       e.hasGhost = true;
                       e.ghostDigest[0] = 1;
                   },
                   ""},
        EntryFault{"Board", [](EnhancedHallEntry& e) { e.boardKey.super = 2; },
                   "Invalid Hall board"},
        EntryFault{"Time", [](EnhancedHallEntry& e) { e.time.total += 1; },
                   "Invalid ranked Enhanced time"},
        EntryFault{"ZeroIdentity", [](EnhancedHallEntry& e) { e.attemptIdentity.fill(0); },
                   "Invalid Enhanced record"},
        EntryFault{"NameNotNormalised", [](EnhancedHallEntry& e) { e.displayName = "Ann  9"; },
                   "Invalid Enhanced record"},
        EntryFault{"NameUnsupported", [](EnhancedHallEntry& e) { e.displayName = "Ann_9"; },
                   "Hall name contains an unsupported character"},
        EntryFault{"GhostOnRaceBoard",
                   [](EnhancedHallEntry& e) {
                       // Flag and digest agree here, so the race board is what makes the ghost
                       // invalid.
                       e.boardKey.raceKind = 1;
                       e.hasGhost = true;
                       e.ghostDigest[0] = 1;
                   },
                   "Invalid Enhanced record"},
        EntryFault{"GhostWithoutDigest", [](EnhancedHallEntry& e) { e.hasGhost = true; },
                   "Invalid Enhanced record"}),
    [](const auto& info) { return std::string(info.param.name); });

// A table with the entries 1 (65,007,400) and 2 (65,006,600) on board 14 and 3 on board 15.
EnhancedHallBoards snapshotBoards() {
    // Board indexes follow track × 4 + super × 2 + race kind, so {3, 1, 0} is 14 and {3, 1, 1} is
    // 15. An entry must lie on the board that its key names.
    EnhancedHallBoards boards;
    boards[14] = {entry(1, 65'007'400), entry(2, 65'006'600)};
    boards[14][0].insertionSequence = 1;
    // The sequences in use are 1, 4 and 2. A gap at 3 is fine, as entries that drop off a board
    // leave gaps; what counts is that the numbers are unique across the boards and below the next
    // one.
    boards[14][1].insertionSequence = 4;
    boards[15] = {entry(3, 1'000'000, {3, 1, 1})};
    boards[15][0].insertionSequence = 2;
    return boards;
}

// Works on the boards and the next sequence together, because several rules tie the two to each
// other.
struct SnapshotFault {
    const char* name;
    std::function<void(EnhancedHallBoards&, std::uint64_t&)> breakIt;
    const char* message;
};

class EnhancedHallSnapshot : public testing::TestWithParam<SnapshotFault> {};

TEST_P(EnhancedHallSnapshot, ChecksEveryInvariant) {
    EnhancedHallBoards boards = snapshotBoards();
    // Just above 4, the highest sequence in the sample, so lowering it by one already breaks the
    // rule.
    std::uint64_t next = 5;
    GetParam().breakIt(boards, next);
    EXPECT_EQ(
        invalidArgumentOf([&] { EnhancedHallOfFame::fromSnapshot(compatibility(), next, boards); }),
        GetParam().message);
}

// Rules within a board (order, length, matching key) and across boards (unique sequence, unique
// attempt) are both covered. The last case shows that a fault in a single entry keeps the entry
// check's own message.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnhancedHallSnapshot,
    testing::Values(
        SnapshotFault{"Valid", [](EnhancedHallBoards&, std::uint64_t&) {}, ""},
        SnapshotFault{"ZeroNextSequence", [](EnhancedHallBoards&, std::uint64_t& n) { n = 0; },
                      "Invalid Enhanced record"},
        SnapshotFault{"SequenceNotBelowNext", [](EnhancedHallBoards&, std::uint64_t& n) { n = 4; },
                      "Invalid Enhanced record"},
        SnapshotFault{"ZeroSequence",
                      [](EnhancedHallBoards& b, std::uint64_t&) { b[15][0].insertionSequence = 0; },
                      "Invalid Enhanced record"},
        SnapshotFault{"SharedSequence",
                      [](EnhancedHallBoards& b, std::uint64_t&) { b[15][0].insertionSequence = 4; },
                      "Invalid Enhanced record"},
        SnapshotFault{
            "SharedIdentity",
            [](EnhancedHallBoards& b, std::uint64_t&) { b[15][0].attemptIdentity[15] = 1; },
            "Invalid Enhanced record"},
        SnapshotFault{"OnAnotherBoard",
                      [](EnhancedHallBoards& b, std::uint64_t&) { std::swap(b[14], b[16]); },
                      "Invalid Enhanced record"},
        SnapshotFault{"EqualMillisecondsOutOfInsertionOrder",
                      [](EnhancedHallBoards& b, std::uint64_t&) {
                          // Both entries are 65,007 ms, so the lower sequence has to come first.
                          // The swap puts 4 before 1.
                          std::swap(b[14][0].insertionSequence, b[14][1].insertionSequence);
                      },
                      "Invalid Enhanced record"},
        SnapshotFault{
            "SlowerFirst",
            [](EnhancedHallBoards& b, std::uint64_t&) { b[14][0].time = rankableTime(65'007'500); },
            "Invalid Enhanced record"},
        SnapshotFault{"TwentyOneEntries",
                      [](EnhancedHallBoards& b, std::uint64_t& n) {
                          // Board 20 belongs to {5, 0, 0}. The 21 entries have rising times, ids
                          // 100 to 120 and sequences 10 to 30, none of them used elsewhere, so the
                          // length is the one rule broken.
                          b[20].clear();
                          for (std::uint8_t k = 0; k < 21; ++k) {
                              b[20].push_back(entry(100 + k, 1'000'000 + 1'000 * k, {5, 0, 0}));
                              b[20].back().insertionSequence = 10 + k;
                          }
                          // Must lie above 30, or the sequences would be at fault as well.
                          n = 40;
                      },
                      "Invalid Enhanced record"},
        SnapshotFault{"EntryCheckKeepsItsMessage",
                      [](EnhancedHallBoards& b, std::uint64_t&) { b[14][1].time.valid = false; },
                      "Invalid ranked Enhanced time"}),
    [](const auto& info) { return std::string(info.param.name); });

// Plain tests can share this name with the parameterised suite, because the latter runs as
// Cases/EnhancedHallSnapshot.
TEST(EnhancedHallSnapshot, KeepsTheContentsAndGoesOnNumbering) {
    EnhancedHallOfFame table =
        EnhancedHallOfFame::fromSnapshot(compatibility(), 5, snapshotBoards());
    EXPECT_EQ(table.board({3, 1, 0}).size(), 2u);
    EXPECT_EQ(table.insert(entry(6, 1'000'000)), EnhancedHallInsert::Inserted);
    // The new entry takes the stored next sequence, 5, and does not fill the gap at 3.
    EXPECT_EQ(table.board({3, 1, 0}).front().insertionSequence, 5u);
    // The last sequence cannot be given out.
    EnhancedHallOfFame full = EnhancedHallOfFame::fromSnapshot(
        compatibility(), std::numeric_limits<std::uint64_t>::max(), snapshotBoards());
    // Handing out the highest value would leave no valid next one, since adding 1 wraps to 0 and a
    // zero next sequence is refused. The insert throws before it changes the board, which keeps
    // its two entries.
    EXPECT_EQ(thrownMessage<std::overflow_error>([&] { full.insert(entry(6, 1'000'000)); }),
              "Enhanced Hall insertion sequence exhausted");
    EXPECT_EQ(full.board({3, 1, 0}).size(), 2u);
}

// Builds a best without a recording, which is valid, so these tests need no samples whose time
// would have to agree.
EnhancedBest best(std::int64_t total, std::uint32_t track = 3) {
    return EnhancedBest{compatibility(), PersonalBestKey{test_records::kOwner, track, 1},
                        rankableTime(total), nullptr};
}

// A new best must win by a whole millisecond after rounding: 65,006,600 ties with 65,007 and is
// turned away, while 65,006,400 gives 65,006 and replaces the old one.
TEST(EnhancedBestBook, KeepsOnlyStrictlyBetterMilliseconds) {
    EnhancedBestBook book(compatibility());
    const PersonalBestKey key{test_records::kOwner, 3, 1};
    EXPECT_EQ(book.find(key), nullptr);
    EXPECT_TRUE(book.offer(best(65'007'400)));
    const std::shared_ptr<const EnhancedBest> held = book.find(key);
    ASSERT_NE(held, nullptr);
    // 65,006,600 is 800 microseconds faster but the same 65,007 ms.
    EXPECT_FALSE(book.offer(best(65'006'600)));
    // Compares pointers, not values: a refused offer leaves the very same object in the book.
    EXPECT_EQ(book.find(key), held);
    EXPECT_TRUE(book.offer(best(65'006'400)));
    // The book puts a new object in place of the old one instead of changing it, so a holder of
    // the earlier pointer can go on reading it.
    EXPECT_EQ(book.find(key)->time.total, 65'006'400);
    EXPECT_EQ(held->time.total, 65'007'400) << "a replaced best stays whole for its holders";

    // Unrankable: refused without further checks; another compatibility: Unsupported first.
    EnhancedBest unrankable = best(1'000);
    unrankable.time.status = kEnhancedTimeDriverSlot;
    unrankable.recording = std::make_shared<const EnhancedRecording>();  // not looked at
    EXPECT_FALSE(book.offer(unrankable));
    // This offer is now both unrankable and of other content. The exception in place of a plain
    // false shows that the compatibility is compared first.
    unrankable.compatibility.contentId += 1;
    EXPECT_EQ(unsupportedOf([&] { book.offer(unrankable); }), "Enhanced PB compatibility differs");
    EnhancedBest badKey = best(1'000);
    badKey.key.track = 8;
    // The time is rankable and better than the held one, so the offer gets as far as the key
    // check. Tracks run from 0 to 7.
    EXPECT_EQ(invalidArgumentOf([&] { book.offer(badKey); }), "Invalid Enhanced record");
    EXPECT_EQ(book.find(key)->time.total, 65'006'400);
}

// The second owner holds the same track and league as the first, so a deletion that ignored the
// owner would remove this best too.
TEST(EnhancedBestBook, ErasesOneKeyOrEveryKeyOfAnOwner) {
    EnhancedBestBook book(compatibility());
    const std::string other = "ffffffffffffffffffffffffffffffff";
    ASSERT_TRUE(book.offer(best(1'000'000, 3)));
    ASSERT_TRUE(book.offer(best(1'000'000, 4)));
    EnhancedBest theirs = best(1'000'000, 3);
    theirs.key.owner = other;
    ASSERT_TRUE(book.offer(theirs));
    // Erases by the full key, so the same owner's best on track 3 stays until eraseOwner takes it.
    book.erase({test_records::kOwner, 4, 1});
    EXPECT_EQ(book.find({test_records::kOwner, 4, 1}), nullptr);
    EXPECT_NE(book.find({test_records::kOwner, 3, 1}), nullptr);
    book.eraseOwner(test_records::kOwner);
    EXPECT_EQ(book.find({test_records::kOwner, 3, 1}), nullptr);
    EXPECT_NE(book.find({other, 3, 1}), nullptr);
}

// A best with a recording is checked in two steps: the recording must be valid for the best's
// track, and its time must equal the best's time in every field.
TEST(EnhancedBest, ARecordingMustBeValidAndCarryTheBestsTime) {
    const EnhancedRecording recording = test_records::recording(3, 2);
    EnhancedBest b = best(0);
    b.time = recording.time;
    b.recording = std::make_shared<const EnhancedRecording>(recording);
    EXPECT_EQ(invalidArgumentOf([&] { validateEnhancedBest(b); }), "");
    EnhancedRecording other = recording;
    other.time.restartCount = 0;  // the recording's own check fails
    b.recording = std::make_shared<const EnhancedRecording>(other);
    // The best's own time is still good, so this message comes from the check of the recording
    // inside it.
    EXPECT_EQ(invalidArgumentOf([&] { validateEnhancedBest(b); }), "Invalid ranked Enhanced time");
    b.recording = std::make_shared<const EnhancedRecording>(recording);
    // Comparing totals would let this through. The fields behind the total differ, and that is
    // enough to refuse it.
    b.time = rankableTime(recording.time.total);  // same total, other fields
    EXPECT_EQ(invalidArgumentOf([&] { validateEnhancedBest(b); }), "Invalid Enhanced record");
    // With the time put right again, the track is what is wrong: track 5 needs bridge records and
    // a recording made for track 3 has none.
    b.key.track = 5;  // the recording is not one of the bridge track
    b.time = recording.time;
    EXPECT_EQ(invalidArgumentOf([&] { validateEnhancedBest(b); }), "Invalid Enhanced record");
}

// The track serves twice, for building the recording and for validating it, so a case cannot fail
// through a mismatch between the two.
struct RecordingFault {
    const char* name;
    std::uint32_t track;
    std::function<void(EnhancedRecording&)> breakIt;
    const char* message;
};

class EnhancedRecordingFaults : public testing::TestWithParam<RecordingFault> {};

TEST_P(EnhancedRecordingFaults, AreRefused) {
    const RecordingFault& c = GetParam();
    // The second argument asks for two restarts, which gives the cases a second restart time to
    // move, drop or swap.
    EnhancedRecording r = test_records::recording(c.track, 2);
    c.breakIt(r);
    EXPECT_EQ(invalidArgumentOf([&] { validateEnhancedRecording(r, c.track); }), c.message);
}

const char* const kInvalid = "Invalid Enhanced record";

// A tick is 120,000 microseconds, and the limits are tried one microsecond beyond it. A frame may
// come at most a tick after its crossing and not before it: with a crossing at 950,000, both
// 1,070,001 and 949,999 are refused. Bridge rules depend on the track: records and phases are
// refused off track 5, and on it a sample must point to an existing record.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnhancedRecordingFaults,
    testing::Values(
        RecordingFault{"Valid", 3, [](EnhancedRecording&) {}, ""},
        RecordingFault{"ValidOnTheBridgeTrack", 5, [](EnhancedRecording&) {}, ""},
        RecordingFault{"TrackAboveSeven", 8, [](EnhancedRecording&) {}, kInvalid},
        RecordingFault{"TimeInvariant", 3, [](EnhancedRecording& r) { r.time.restartPenalty = 0; },
                       "Invalid ranked Enhanced time"},
        RecordingFault{"SnapshotStatus", 3, [](EnhancedRecording& r) { r.end.status = 4; },
                       kInvalid},
        RecordingFault{"FrameMoreThanATickAfterCrossing", 3,
                       [](EnhancedRecording& r) { r.start.frameTime = 950'000 + 120'001; },
                       kInvalid},
        RecordingFault{"FrameBeforeCrossing", 3,
                       [](EnhancedRecording& r) { r.start.frameTime = 949'999; }, kInvalid},
        RecordingFault{"TimeNotBetweenTheSnapshots", 3,
                       [](EnhancedRecording& r) { r.end.restartCount = 3; }, kInvalid},
        RecordingFault{"OneSample", 3, [](EnhancedRecording& r) { r.samples.resize(1); }, kInvalid},
        RecordingFault{"RestartTimeMissing", 3,
                       [](EnhancedRecording& r) { r.restartTimes.pop_back(); }, kInvalid},
        RecordingFault{"FirstSampleAfterTheStart", 3,
                       [](EnhancedRecording& r) {
                           // Moves the samples and the restart times by the same amount. Gaps stay
                           // the same and restarts still match their samples, which leaves the
                           // late first sample as the fault.
                           for (GhostSample& s : r.samples) {
                               s.time += 50'001;
                           }
                           for (std::int64_t& t : r.restartTimes) {
                               t += 50'001;
                           }
                       },
                       kInvalid},
        RecordingFault{"LastSampleBeforeTheEnd", 3,
                       [](EnhancedRecording& r) { r.samples.back().time = 999'999; }, kInvalid},
        RecordingFault{
            "JumpOfMoreThanATick", 3,
            [](EnhancedRecording& r) { r.samples[4].time = r.samples[3].time + 120'001; },
            kInvalid},
        RecordingFault{"SampleGoesBack", 3,
                       [](EnhancedRecording& r) { r.samples[4].time = r.samples[3].time - 1; },
                       kInvalid},
        RecordingFault{"SegmentOneHundred", 3,
                       [](EnhancedRecording& r) { r.samples[1].segment = 100; }, kInvalid},
        RecordingFault{"PhaseOffTheBridgeTrack", 3,
                       [](EnhancedRecording& r) { r.samples[1].bridgePhase = 1; }, kInvalid},
        RecordingFault{"PhaseFour", 5, [](EnhancedRecording& r) { r.samples[1].bridgePhase = 4; },
                       kInvalid},
        RecordingFault{"BridgeIndexPastTheRecords", 5,
                       [](EnhancedRecording& r) { r.samples[1].bridgeRecord = 1; }, kInvalid},
        RecordingFault{"BridgeSampleWithoutRecord", 5,
                       [](EnhancedRecording& r) { r.samples[1].bridgeRecord = kNoBridgeRecord; },
                       kInvalid},
        RecordingFault{"BridgeTrackWithoutRecords", 5,
                       [](EnhancedRecording& r) {
                           // Clearing the records alone would leave samples pointing past the end
                           // of the list. Resetting the indexes as well makes the missing records
                           // the fault.
                           r.bridgeRecords.clear();
                           for (GhostSample& s : r.samples) {
                               s.bridgeRecord = kNoBridgeRecord;
                           }
                       },
                       kInvalid},
        RecordingFault{"RecordOffTheBridgeTrack", 3,
                       [](EnhancedRecording& r) {
                           // No sample refers to this borrowed record; its presence on another
                           // track is enough for a refusal.
                           r.bridgeRecords.push_back(test_records::recordedLap(5).bridgeRecords[0]);
                       },
                       kInvalid},
        RecordingFault{"BridgeGroupOffTheBridge", 5,
                       [](EnhancedRecording& r) { r.bridgeRecords[0].sections[3] = 0x4038; },
                       kInvalid},
        RecordingFault{"BridgeValuesNotInThrees", 5,
                       [](EnhancedRecording& r) { r.bridgeRecords[0].sections.pop_back(); },
                       kInvalid},
        RecordingFault{"RestartAtNoRestartedSample", 3,
                       [](EnhancedRecording& r) { r.restartTimes[1] += 1; }, kInvalid},
        RecordingFault{
            "RestartsOutOfOrder", 3,
            [](EnhancedRecording& r) { std::swap(r.restartTimes[0], r.restartTimes[1]); },
            kInvalid}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnhancedRecording, HoldsAtMostSixtyFiveThousandFiveHundredAndThirtySixSamples) {
    // 65,536 samples a tick apart from the start crossing, the last at the lap's end.
    constexpr std::int64_t kElapsed = 65'535 * std::int64_t{120'000};
    // 65,536 samples have 65,535 gaps, so the lap lasts 65,535 × 120,000 = 7,864,200,000
    // microseconds. That is beyond 32 bits, which is why the product is formed in std::int64_t.
    EnhancedRecording r;
    r.start = EnhancedTimingSnapshot{120'000, 120'000, 0, 0, 1, 0};
    r.end = EnhancedTimingSnapshot{120'000 + kElapsed, 120'000 + kElapsed, 0, 0, 1, 0};
    // Deriving the time from the two snapshots keeps it in agreement with them, as validation
    // demands.
    r.time = rankedEnhancedTimeBetween(r.start, r.end);
    for (std::int64_t k = 0; k < 65'536; ++k) {
        GhostSample sample;
        sample.time = 120'000 * k;
        r.samples.push_back(sample);
    }
    EXPECT_EQ(invalidArgumentOf([&] { validateEnhancedRecording(r, 0); }), "");
    // Repeating the last sample adds neither a step back nor a jump and still ends at the lap's
    // end, so the count of 65,537 is what gets refused.
    r.samples.push_back(r.samples.back());
    EXPECT_EQ(invalidArgumentOf([&] { validateEnhancedRecording(r, 0); }), kInvalid);
}

}  // namespace
}  // namespace tvn::runtime
