/*
 * Checks the byte forms of the Enhanced ghost, best, table and index against bytes written out by
 * hand. One small lap feeds both the sample objects and the matching byte strings, so writers are
 * compared with the bytes and readers with the objects. Damage tests then patch single fields at
 * fixed offsets, renew or keep the checksum, and compare the message and the exception type. The
 * remaining tests match a ghost to its table entry and publish and read back an index in a
 * temporary folder. A change to a form therefore moves the sizes, offsets and checksums here
 * together.
 */
#include <gtest/gtest.h>

#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "hall_test_support.h"
#include "platform/file_system.h"
#include "records/enhanced/enhanced_best_file.h"
#include "records/hall/enhanced_hall_ghost_file.h"
#include "records/hall/enhanced_hall_index_file.h"
#include "records/hall/enhanced_hall_table_file.h"
#include "records/hall/hall_index_file.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {
namespace {

using testing_support::Bytes;
using testing_support::concat;
using testing_support::hexBytes;
using testing_support::plainSample;
using testing_support::plainSampleBytes;
using testing_support::repeated;
using testing_support::resealed;
using testing_support::u32;

// The eight bytes of contentId all differ, so a wrong byte order or a lost high half shows up in
// the expected bytes. The rules and timing values differ too, so two swapped fields cannot cancel
// out.
constexpr EnhancedCompatibility kCompatibility{
    .contentId = 0x0102030405060708, .rulesId = 7, .timingMethod = 1};
// Its 32 characters are the length 20 00 00 00 in the best's bytes. The letters matter as well:
// the OwnerInCapitals case needs some to turn into upper case.
const std::string kOwner = "0123456789abcdef0123456789abcdef";

// A lap of 120,000 microseconds on track 2 with one restart (260,000 microseconds), taken at
// the first sample.
EnhancedRecording smallRecording() {
    // These values hang together: 1,070,000 minus 950,000 gives the elapsed 120,000, the restart
    // count rises from 0 to 1 between the snapshots, and 120,000 + 260,000 gives the total
    // 380,000. Changing one alone makes validation refuse the recording.
    EnhancedRecording recording;
    recording.start = {.frameTime = 1'000'000, .crossingTime = 950'000, .driverSlot = 2};
    recording.end = {
        .frameTime = 1'080'000, .crossingTime = 1'070'000, .restartCount = 1, .driverSlot = 2};
    recording.time = {.clockId = 1,
                      .elapsed = 120'000,
                      .restartPenalty = 260'000,
                      .total = 380'000,
                      .restartCount = 1,
                      .status = 0,
                      .valid = true};
    recording.samples = {plainSample(0, 4, true), plainSample(120'000, 5, false)};
    // A restart time has to be the time of a sample marked as restarted, here the first one at 0.
    recording.restartTimes = {0};
    return recording;
}

// These 44 bytes are little-endian. The damage tests count on places inside them: elapsed at 4,
// total at 20, restart count at 28, status at 36 and the valid flag at 40.
const Bytes kTimeForm = hexBytes(
    "01 00 00 00  C0 D4 01 00 00 00 00 00  A0 F7 03 00 00 00 00 00  60 CC 05 00 00 00 00 00"
    "01 00 00 00 00 00 00 00  00 00 00 00  01 00 00 00");  // 120,000 + 260,000 = 380,000

// The file order is rules, timing method, content, unlike the order in kCompatibility. The block
// fills bytes 8 to 23 of the ghost, the best and the table.
const Bytes kCompatibilityBlock = hexBytes("07 00 00 00  01 00 00 00  08 07 06 05 04 03 02 01");

// Comes to 216 bytes: the time 44, two snapshots of 40, three counts 12, two samples of 36 and one
// restart time of 8. The counts stand together before the lists, so a reader knows the lengths
// before it reaches the first sample. The middle count, for bridge records, is zero.
Bytes smallRecordingBytes() {
    return concat({
        kTimeForm,
        hexBytes("40 42 0F 00 00 00 00 00  F0 7E 0E 00 00 00 00 00"),  // 1,000,000; 950,000
        hexBytes("00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  02 00 00 00  00 00 00 00"),
        hexBytes("C0 7A 10 00 00 00 00 00  B0 53 10 00 00 00 00 00"),  // 1,080,000; 1,070,000
        hexBytes("01 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  02 00 00 00  00 00 00 00"),
        hexBytes("02 00 00 00  00 00 00 00  01 00 00 00"),  // two samples, one restart time
        plainSampleBytes("00 00 00 00 00 00 00 00", "04", "01 00 00 00"),
        plainSampleBytes("C0 D4 01 00 00 00 00 00", "05", "00 00 00 00"),
        hexBytes("00 00 00 00 00 00 00 00"),  // the restart at 0
    });
}

// The board key gives board index 8, from track 2 × 4 + super 0 × 2 + race kind 0, which is the 08
// 00 00 00 in the expected bytes.
EnhancedHallGhost smallGhost() {
    return {.compatibility = kCompatibility,
            .attemptIdentity = testing_support::attemptOf(0x33),
            .boardKey = {.track = 2, .super = 0, .raceKind = 0},
            .recording = smallRecording()};
}

// The checksums below are FNV-1a-64 of the bytes before them, taken with an independent
// implementation.
Bytes smallGhostBytes() {
    // 8 for magic and version, 16 compatibility, 16 attempt, 4 board index, 216 recording and 8
    // checksum make 268 bytes.
    return concat({hexBytes("53 45 48 47  01 00 00 00"), kCompatibilityBlock, repeated(0x33, 16),
                   hexBytes("08 00 00 00"), smallRecordingBytes(),
                   hexBytes("DD 61 70 BD 1D A6 9D 26")});
}

// The time is held twice, on the best and inside its recording, and a best is valid only when the
// two are equal. Taking both from smallRecording keeps them so.
EnhancedBest smallBest() {
    return {.compatibility = kCompatibility,
            .key = {.owner = kOwner, .track = 2, .league = 1},
            .time = smallRecording().time,
            .recording = std::make_shared<const EnhancedRecording>(smallRecording())};
}

Bytes smallBestBytes() {
    // The owner's text is preceded by its length, and the flag before the recording says whether
    // one follows. The time form therefore occurs at 68 and again at 116, where the recording
    // starts; a test that patches just the first makes them disagree.
    return concat({hexBytes("53 45 50 42  01 00 00 00"), kCompatibilityBlock,
                   hexBytes("20 00 00 00"), Bytes(kOwner.begin(), kOwner.end()),
                   hexBytes("02 00 00 00  01 00 00 00"), kTimeForm, hexBytes("01 00 00 00"),
                   smallRecordingBytes(), hexBytes("6F C9 5F 35 69 B7 99 31")});
}

// The insertion sequence is left alone because the table gives it out on insert: 1 in smallTable,
// with 2 as the next. Attempt, board and time equal those of smallGhost, which
// checkEnhancedHallGhostFor demands.
EnhancedHallEntry smallEntry() {
    EnhancedHallEntry entry;
    entry.attemptIdentity = testing_support::attemptOf(0x33);
    entry.boardKey = {.track = 2, .super = 0, .raceKind = 0};
    entry.displayName = "Bo";
    entry.time = smallRecording().time;
    entry.hasGhost = true;
    entry.ghostDigest = testing_support::digestOf(0xCD);
    return entry;
}

EnhancedHallOfFame smallTable() {
    EnhancedHallOfFame table(kCompatibility);
    table.insert(smallEntry());
    return table;
}

Bytes smallTableBytes() {
    // Boards follow in index order, a count before the entries, so an empty board costs four
    // bytes. The used board's count is at 32 + 8 × 4 = 64, and its one entry of 110 bytes runs
    // from 68 to 177.
    return concat({hexBytes("45 48 41 4C  01 00 00 00"), kCompatibilityBlock,
                   hexBytes("02 00 00 00 00 00 00 00"),  // next insertion sequence
                   repeated(0, 8 * 4),                   // boards 0..7: empty
                   hexBytes("01 00 00 00"), repeated(0x33, 16), hexBytes("02 00 00 00 42 6F"),
                   kTimeForm, hexBytes("01 00 00 00 00 00 00 00  01 00 00 00"), repeated(0xCD, 32),
                   repeated(0, 23 * 4),  // boards 9..31: empty
                   hexBytes("C7 FA 2E F3 0F 18 79 39")});
}

TEST(EnhancedRecordFiles, WriteEachFormFieldByField) {
    EXPECT_EQ(writeEnhancedHallGhost(smallGhost()), smallGhostBytes());
    EXPECT_EQ(smallGhostBytes().size(), 268u);
    EXPECT_EQ(writeEnhancedBest(smallBest()), smallBestBytes());
    EXPECT_EQ(smallBestBytes().size(), 340u);
    EXPECT_EQ(writeEnhancedHallTable(smallTable()), smallTableBytes());
    EXPECT_EQ(smallTableBytes().size(), 278u);
    // The index wraps a complete table file, the table's own checksum included. Twenty bytes go
    // before it, with generation 4 and the length 0x116 = 278, and a second checksum over the
    // whole follows.
    EXPECT_EQ(writeEnhancedHallIndex(smallTable(), 4),
              concat({hexBytes("45 49 44 58  01 00 00 00  04 00 00 00 00 00 00 00  16 01 00 00"),
                      smallTableBytes(), hexBytes("6E C9 0D BC F7 4A ED 31")}));
}

// Reads the hand-written bytes and not the writers' output, so a mistake made alike in writer and
// reader cannot hide itself.
TEST(EnhancedRecordFiles, ReadBackEveryField) {
    const EnhancedHallGhost ghost = readEnhancedHallGhost(smallGhostBytes());
    EXPECT_EQ(ghost.compatibility, kCompatibility);
    EXPECT_EQ(ghost.attemptIdentity, testing_support::attemptOf(0x33));
    EXPECT_EQ(hallBoardIndex(ghost.boardKey), 8u);
    EXPECT_EQ(ghost.recording, smallRecording());

    const EnhancedBest best = readEnhancedBest(smallBestBytes());
    EXPECT_EQ(best.compatibility, kCompatibility);
    EXPECT_EQ(best.key, (PersonalBestKey{.owner = kOwner, .track = 2, .league = 1}));
    EXPECT_EQ(best.time, smallRecording().time);
    ASSERT_TRUE(best.recording);
    EXPECT_EQ(*best.recording, smallRecording());

    const EnhancedHallOfFame table = readEnhancedHallTable(smallTableBytes(), kCompatibility);
    // Reading restores the stored numbering instead of giving out new sequences: the next one is 2
    // and the entry keeps 1.
    EXPECT_EQ(table.nextInsertionSequence(), 2u);
    const auto& board = table.board({.track = 2});
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].displayName, "Bo");
    EXPECT_EQ(board[0].time, smallRecording().time);
    EXPECT_EQ(board[0].ghostDigest, testing_support::digestOf(0xCD));
    EXPECT_EQ(board[0].insertionSequence, 1u);
}

// Dropping the recording removes its 216 bytes but keeps the flag, which leaves 124. An empty
// table is 24 + 8 + 32 × 4 + 8 = 168 bytes and starts numbering at 1, because a next sequence of 0
// is refused.
TEST(EnhancedRecordFiles, ABestWithoutRecordingAndAnEmptyTableAreValid) {
    EnhancedBest best = smallBest();
    best.recording.reset();
    const Bytes bytes = writeEnhancedBest(best);
    EXPECT_EQ(bytes.size(), 340u - 216);
    EXPECT_FALSE(readEnhancedBest(bytes).recording);

    const Bytes empty = writeEnhancedHallTable(EnhancedHallOfFame(kCompatibility));
    EXPECT_EQ(empty.size(), 168u);
    EXPECT_EQ(readEnhancedHallTable(empty, kCompatibility).nextInsertionSequence(), 1u);
}

TEST(EnhancedRecordFiles, ABestIsReadForItsCareerTrackAndLeagueOnly) {
    const PersonalBestKey key{.owner = kOwner, .track = 2, .league = 1};
    EXPECT_EQ(readEnhancedBestFor(smallBestBytes(), key, kCompatibility).key, key);
    // Reads the same good file with another key or compatibility, so a message can come only from
    // the comparison with what was asked for.
    const auto refusal = [](const PersonalBestKey& asked, const EnhancedCompatibility& expected) {
        return fixtures::thrownMessage<UnsupportedEnhancedRecords>(
            [&] { readEnhancedBestFor(smallBestBytes(), asked, expected); });
    };
    PersonalBestKey otherCareer = key;
    otherCareer.owner[0] = '1';
    EXPECT_EQ(refusal(otherCareer, kCompatibility),
              "Enhanced PB belongs to a different career, track or league");
    EXPECT_EQ(refusal({kOwner, 3, 1}, kCompatibility),
              "Enhanced PB belongs to a different career, track or league");
    EXPECT_EQ(refusal({kOwner, 2, 0}, kCompatibility),
              "Enhanced PB belongs to a different career, track or league");
    // The key fits here, which leaves the content as the reason for the refusal. A key mismatch
    // and a compatibility mismatch share the exception type but not the message.
    EXPECT_EQ(refusal(key, {.contentId = 9, .rulesId = 7, .timingMethod = 1}),
              "Enhanced record belongs to different content, rules or timing");
}

// One damaged input with the message it must raise. The unsupported flag tells an
// UnsupportedEnhancedRecords from other exceptions, since callers can treat a foreign or newer
// file differently from a broken one.
struct DamagedFile {
    const char* name;
    Bytes bytes;
    const char* message;
    bool unsupported = false;
};

// Runs the reader and records what it throws. The handler for UnsupportedEnhancedRecords has to
// stand first, because handlers are tried in order and the general one would take it otherwise. If
// nothing is thrown the message stays empty and the comparison fails, so a damaged file that is
// accepted is reported.
template <class Read>
void expectRefusal(const DamagedFile& file, Read read) {
    std::string message;
    bool unsupported = false;
    try {
        read(file.bytes);
    } catch (const UnsupportedEnhancedRecords& error) {
        message = error.what();
        unsupported = true;
    } catch (const std::exception& error) {
        message = error.what();
    }
    EXPECT_EQ(message, file.message) << file.name;
    EXPECT_EQ(unsupported, file.unsupported) << file.name;
}

// Overwrites bytes in place and renews the checksum, so that the reader gets past the checksum and
// reaches the check for the patched field. The copy does not grow the vector: offset plus field
// length must stay within the file.
Bytes with(const Bytes& good, std::size_t offset, const Bytes& field) {
    Bytes bytes = good;
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return resealed(bytes);
}

// The same patch with the old checksum kept, which shows whether a check runs before or after the
// checksum is compared.
Bytes unsealed(const Bytes& good, std::size_t offset, const Bytes& field) {
    Bytes bytes = good;
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

// What every Enhanced file shares: the frame, the compatibility block and the time form, shown
// on the table (compatibility at 8, the one entry's time at 90).
TEST(EnhancedRecordFiles, TheTableRefusesDamageWithItsMessages) {
    // The bound case is one byte above 66,728, which is 168 for an empty table plus 320 lap
    // entries of 120 bytes (twelve-letter name, ghost digest) and 320 race entries of 88 bytes.
    const Bytes good = smallTableBytes();
    // Puts four zero bytes between the last board and the checksum. With the checksum renewed, the
    // leftover bytes are the fault that remains.
    const Bytes paddedBody = [&] {
        Bytes bytes = good;
        bytes.insert(bytes.end() - 8, 4, 0);
        return resealed(bytes);
    }();
    // The paired cases fix the order of checks. Version 2 is Unsupported even with a bad checksum,
    // so the version is looked at first. Other content is Unsupported only while the checksum
    // holds; with a bad one the file counts as damaged. The shorter message "Invalid Enhanced
    // record" marks a well-formed file whose values break a rule, such as sequence 2 on an entry
    // when the next sequence is also 2.
    const DamagedFile files[] = {
        {"TwentyThreeBytesWithTheMagic", Bytes(good.begin(), good.begin() + 23),
         "Invalid Enhanced record format"},
        {"AboveTheBound", concat({good, Bytes(66'729 - good.size(), 0)}),
         "Invalid Enhanced record format"},
        {"WrongMagic", with(good, 3, {'M'}), "Invalid Enhanced record format"},
        {"VersionTwo", with(good, 4, u32(2)), "Unsupported Enhanced record format", true},
        {"VersionTwoWithABadChecksum", unsealed(good, 4, u32(2)),
         "Unsupported Enhanced record format", true},
        {"OtherContent", with(good, 16, {0x99}),
         "Enhanced record belongs to different content, rules or timing", true},
        {"OtherContentWithABadChecksum", unsealed(good, 16, {0x99}),
         "Invalid Enhanced record format"},
        {"TimingMethodTwo", with(good, 12, u32(2)), "Unsupported Enhanced timing method", true},
        {"RulesZero", with(good, 8, u32(0)), "Invalid Enhanced record"},
        {"BoardCount21", with(good, 64, u32(21)), "Invalid Enhanced record format"},
        {"NameLength13", with(good, 84, u32(13)), "Checkpoint text exceeds limit"},
        {"TimeStatus1", with(good, 90 + 36, u32(1)), "Invalid Enhanced record format"},
        {"TimeNotValid", with(good, 90 + 40, u32(0)), "Invalid Enhanced record format"},
        {"TotalNotElapsedPlusPenalty", with(good, 90 + 20, {0x61}), "Invalid ranked Enhanced time"},
        {"HasGhost2", with(good, 142, u32(2)), "Invalid Enhanced record format"},
        {"FourBytesBeforeTheChecksum", paddedBody, "Invalid Enhanced record format"},
        {"AnEntryOfSequenceTwo", with(good, 134, {0x02}), "Invalid Enhanced record"},
    };
    for (const DamagedFile& file : files) {
        expectRefusal(file,
                      [](const Bytes& bytes) { readEnhancedHallTable(bytes, kCompatibility); });
    }
}

// Offsets in the ghost: board index 40, the recording from 44 (its start snapshot's status at
// 124, the counts at 168, 172 and 176, the first sample at 180, the restart time at 252).
TEST(EnhancedRecordFiles, TheHallGhostRefusesDamageWithItsMessages) {
    const Bytes good = smallGhostBytes();
    // The count limits are checked before the lists are read: 65 bridge records get the format
    // message, while a count of 1, within the limit, runs off the end as "Truncated checkpoint".
    // Board 9 is track 2 with race kind 1, and race boards hold no ghosts. A restart time changed
    // from 0 to 1 is well formed but matches no sample.
    const DamagedFile files[] = {
        {"TwentyThreeBytes", Bytes(good.begin(), good.begin() + 23),
         "Invalid Enhanced record format"},
        {"AboveTheBound", concat({good, Bytes(3'019'197 - good.size(), 0)}),
         "Invalid Enhanced record format"},
        {"ARaceBoard", with(good, 40, u32(9)), "Invalid Enhanced record format"},
        {"BoardIndex32", with(good, 40, u32(32)), "Invalid Hall board index"},
        {"NoAttempt", with(good, 24, Bytes(16, 0)), "Invalid Enhanced record format"},
        {"SnapshotStatus1", with(good, 124, u32(1)), "Invalid Enhanced record format"},
        {"OneSample", with(good, 168, u32(1)), "Invalid Enhanced record format"},
        {"BridgeRecords65", with(good, 172, u32(65)), "Invalid Enhanced record format"},
        {"RestartTimes65537", with(good, 176, u32(65'537)), "Invalid Enhanced record format"},
        {"ABridgeRecordPastTheEnd", with(good, 172, u32(1)), "Truncated checkpoint"},
        {"ARestartTimeTooMany", with(good, 176, u32(2)), "Invalid Enhanced record format"},
        {"SamplePhase4", with(good, 180 + 28, u32(0xFFFF0404)), "Invalid Enhanced record format"},
        {"SampleRestarted2", with(good, 180 + 32, u32(2)), "Invalid Enhanced record format"},
        {"ARestartTimeOfNoSample", with(good, 252, {0x01}), "Invalid Enhanced record"},
        {"AByteChanged", unsealed(good, 190, {0x77}), "Invalid Enhanced record format"},
    };
    for (const DamagedFile& file : files) {
        expectRefusal(file, [](const Bytes& bytes) { readEnhancedHallGhost(bytes); });
    }
}

// Offsets in the best: the owner's length at 24 and its text from 28, track 60, league 64, the
// time from 68, has recording 112.
TEST(EnhancedRecordFiles, TheBestRefusesDamageWithItsMessages) {
    const Bytes good = smallBestBytes();
    std::string capitals = kOwner;
    for (char& c : capitals) {
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values. Digits stay as they are, so the owner keeps its 32 bytes and only its case is at
        // fault.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // With the flag set to 0 the recording's 216 bytes are left over before the checksum and the
    // file is refused. Adding 1 to the elapsed time alone breaks the sum, 120,001 + 260,000
    // against 380,000.
    const DamagedFile files[] = {
        {"VersionTwo", with(good, 4, u32(2)), "Unsupported Enhanced record format", true},
        {"VersionTwoWithABadChecksum", unsealed(good, 4, u32(2)),
         "Unsupported Enhanced record format", true},
        {"League2", with(good, 64, u32(2)), "Invalid Enhanced record format"},
        {"HasRecording2", with(good, 112, u32(2)), "Invalid Enhanced record format"},
        {"HasRecording0BesideARecording", with(good, 112, u32(0)),
         "Invalid Enhanced record format"},
        {"OwnerOf33Bytes", with(good, 24, u32(33)), "Checkpoint text exceeds limit"},
        {"OwnerInCapitals", with(good, 28, Bytes(capitals.begin(), capitals.end())),
         "Invalid Enhanced record"},
        {"Track8", with(good, 60, u32(8)), "Invalid Enhanced record"},
        {"TimeStatus1", with(good, 68 + 36, u32(1)), "Invalid Enhanced record format"},
        {"TotalNotElapsedPlusPenalty", with(good, 68 + 4, {0xC1}), "Invalid ranked Enhanced time"},
        // 120,001 + 260,000 = 380,001: a valid time, but not the recording's.
        {"TimeOtherThanTheRecordings", with(with(good, 68 + 4, {0xC1}), 68 + 20, {0x61}),
         "Invalid Enhanced record"},
    };
    for (const DamagedFile& file : files) {
        expectRefusal(file, [](const Bytes& bytes) { readEnhancedBest(bytes); });
    }
}

// Writers check before they give out bytes, so a record that could not be read back does not reach
// a file. The exception type differs by rule: a runtime error for what the ghost form cannot hold,
// an invalid argument for a record rule, and Unsupported for the timing method.
TEST(EnhancedRecordFiles, WritersRefuseWhatReadersWouldRefuse) {
    EnhancedHallGhost raceBoard = smallGhost();
    raceBoard.boardKey.raceKind = 1;
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { writeEnhancedHallGhost(raceBoard); }),
              "Invalid Enhanced record format");
    EnhancedHallGhost noAttempt = smallGhost();
    noAttempt.attemptIdentity = {};
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { writeEnhancedHallGhost(noAttempt); }),
              "Invalid Enhanced record format");
    EnhancedHallGhost bridgeTrack = smallGhost();
    // Track 5 is the bridge track and needs bridge records, which the small recording lacks.
    bridgeTrack.boardKey.track = 5;
    EXPECT_EQ(fixtures::invalidArgumentOf([&] { writeEnhancedHallGhost(bridgeTrack); }),
              "Invalid Enhanced record");
    EnhancedHallGhost otherTiming = smallGhost();
    otherTiming.compatibility.timingMethod = 2;
    EXPECT_EQ(fixtures::thrownMessage<UnsupportedEnhancedRecords>(
                  [&] { writeEnhancedHallGhost(otherTiming); }),
              "Unsupported Enhanced timing method");
    EnhancedBest unrankable = smallBest();
    unrankable.time.status = 11;
    EXPECT_EQ(fixtures::invalidArgumentOf([&] { writeEnhancedBest(unrankable); }),
              "Invalid ranked Enhanced time");
}

TEST(EnhancedRecordFiles, AGhostBelongsToItsEntryOnly) {
    const EnhancedHallGhost ghost = smallGhost();
    const EnhancedHallEntry entry = smallEntry();
    EXPECT_NO_THROW(checkEnhancedHallGhostFor(ghost, entry, kCompatibility));
    EXPECT_EQ(fixtures::thrownMessage<UnsupportedEnhancedRecords>([&] {
                  checkEnhancedHallGhostFor(ghost, entry,
                                            {.contentId = 0x0102030405060708, .rulesId = 8});
              }),
              "Enhanced record belongs to different content, rules or timing");
    // Each change touches one value that the ghost and its entry must share. The lambdas capture
    // nothing, so they convert to plain function pointers.
    struct Other {
        const char* what;
        void (*change)(EnhancedHallEntry&);
    };
    const Other others[] = {
        {"attempt", [](EnhancedHallEntry& e) { e.attemptIdentity[0] ^= 1; }},
        {"board", [](EnhancedHallEntry& e) { e.boardKey.super = 1; }},
        {"restart count", [](EnhancedHallEntry& e) { e.time.restartCount = 0; }},
        {"total", [](EnhancedHallEntry& e) { e.time.total += 1; }},
    };
    for (const Other& other : others) {
        // A fresh copy for each case keeps the changes from adding up.
        EnhancedHallEntry changed = entry;
        other.change(changed);
        EXPECT_EQ(fixtures::runtimeErrorOf(
                      [&] { checkEnhancedHallGhostFor(ghost, changed, kCompatibility); }),
                  "Invalid Enhanced record format")
            << other.what;
    }
    // Pinning joins the two sources: name and digest come from the entry, the recording from the
    // ghost.
    const auto pinned = pinEnhancedHallGhost(entry, ghost, kCompatibility);
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->displayName, "Bo");
    EXPECT_EQ(pinned->ghostDigest, entry.ghostDigest);
    EXPECT_EQ(pinned->recording, ghost.recording);
    EXPECT_EQ(pinned->compatibility, kCompatibility);
}

TEST(EnhancedHallIndex, IsTheOriginalIndexWithItsOwnNamesAndTable) {
    fixtures::TemporaryFolder root;
    const EnhancedHallStoreConfig config(root.path(), kCompatibility);
    EnhancedHallGenerationSet empty =
        readEnhancedHallGenerations(platform::systemFileSystem(), config);
    // Reading collects what is on disk; selecting then settles status and table, so it has to come
    // before they are used. With nothing stored the result is Missing, yet it holds an empty table
    // of the configured compatibility.
    selectEnhancedHallGeneration(config, empty);
    EXPECT_EQ(empty.status, SavedGameFileState::Missing);
    ASSERT_TRUE(empty.table);
    EXPECT_EQ(empty.table->compatibility(), kCompatibility);

    // Publishing takes the generation set just selected as its starting point, and from an empty
    // store it gives generation 1.
    EXPECT_EQ(
        EnhancedHallIndex::publishNext(platform::systemFileSystem(), config, empty, smallTable()),
        1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "index.tvn-ehall"));
    EnhancedHallGenerationSet set =
        readEnhancedHallGenerations(platform::systemFileSystem(), config);
    selectEnhancedHallGeneration(config, set);
    EXPECT_EQ(set.status, SavedGameFileState::Valid);
    EXPECT_EQ(set.generation, 1u);
    ASSERT_TRUE(set.table);
    EXPECT_EQ(writeEnhancedHallTable(*set.table), smallTableBytes());

    // The same folder read under rules 8 instead of 7. The stored index is reported as Unsupported
    // through the status, without an exception and without a table.
    const EnhancedHallStoreConfig otherTiming(
        root.path(), {.contentId = 0x0102030405060708, .rulesId = 8, .timingMethod = 1});
    EnhancedHallGenerationSet other =
        readEnhancedHallGenerations(platform::systemFileSystem(), otherTiming);
    selectEnhancedHallGeneration(otherTiming, other);
    EXPECT_EQ(other.status, SavedGameFileState::Unsupported) << "another rules identity";
    EXPECT_FALSE(other.table);
}

TEST(EnhancedHallIndex, AnOriginalIndexIsNoEnhancedOne) {
    HallOfFame original(testing_support::kTestCompatibility);
    EnhancedHallGenerationRead read;
    read.bytes = writeHallIndex(original, 2);
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { EnhancedHallIndex::decode(read, kCompatibility); }),
              "Invalid Hall index magic");
    read.bytes = writeEnhancedHallIndex(smallTable(), 2);
    // The table starts at byte 20 of the index, so this changes its first magic letter. Renewing
    // the outer checksum lets decoding get as far as the table.
    read.bytes[20] = 'S';  // an "SHAL" table inside an Enhanced index
    read.bytes = resealed(read.bytes);
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { EnhancedHallIndex::decode(read, kCompatibility); }),
              "Invalid Enhanced record format");
    // decode stores the generation in the read it is given, and it stays there although the call
    // throws.
    EXPECT_EQ(read.generation, 2u);
}

// The constructor itself refuses a missing root or an unknown timing method, so a config that
// exists has passed both checks.
TEST(EnhancedHallIndex, RefusesABadConfig) {
    EXPECT_EQ(fixtures::invalidArgumentOf([] { EnhancedHallStoreConfig("", kCompatibility); }),
              "Missing Enhanced Hall category root");
    EXPECT_EQ(fixtures::thrownMessage<UnsupportedEnhancedRecords>([] {
                  EnhancedHallStoreConfig("/hall",
                                          {.contentId = 1, .rulesId = 1, .timingMethod = 2});
              }),
              "Unsupported Enhanced timing method");
}

}  // namespace
}  // namespace tvn::runtime
