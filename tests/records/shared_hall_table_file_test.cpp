/*
 * Checks the byte form of the shared Hall table by writing it, reading it back and refusing
 * damaged copies. One small table with a single entry on board 2 serves as the expected output, as
 * the input for reading and as the base of the damaged forms. The damage is done at fixed offsets,
 * so a change to the form or to the small table means working out those offsets and the expected
 * lengths again.
 */
#include "records/hall/shared_hall_table_file.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"
#include "hall_test_support.h"
#include "records/hall/hall_errors.h"

namespace tvn::runtime {
namespace {

using testing_support::Bytes;
using testing_support::concat;
using testing_support::hallEntry;
using testing_support::hexBytes;
using testing_support::kTestCompatibility;
using testing_support::repeated;
using testing_support::resealed;
using testing_support::smallTable;
using testing_support::smallTableBytes;
using testing_support::u32;
using testing_support::u64;

TEST(SharedHallTableFile, WritesTheFormFieldByField) {
    const Bytes bytes = writeSharedHallTable(smallTable());
    // There are 28 bytes before the first board count, 32 counts of 4 bytes and a checksum of 8,
    // which make 164; the entry adds 71.
    EXPECT_EQ(bytes.size(), 235u);
    EXPECT_EQ(bytes, smallTableBytes());
}

TEST(SharedHallTableFile, ReadsBackEveryField) {
    const HallOfFame table = readSharedHallTable(smallTableBytes(), kTestCompatibility);
    EXPECT_EQ(table.compatibility(), kTestCompatibility);
    EXPECT_EQ(table.nextInsertionSequence(), 2u);
    const HallOfFame::Board& board = table.board({.track = 0, .super = 1, .raceKind = 0});
    ASSERT_EQ(board.size(), 1u);
    const HallEntry& entry = board[0];
    EXPECT_EQ(entry.attemptIdentity, testing_support::attemptOf(0x11));
    EXPECT_EQ(hallBoardIndex(entry.boardKey), 2u);
    EXPECT_EQ(entry.displayName, "Ann");
    EXPECT_EQ(entry.time, (HallBcdTime{0x01, 0x02, 0x34}));
    EXPECT_TRUE(entry.hasGhost);
    EXPECT_EQ(entry.ghostDigest, testing_support::digestOf(0xAB));
    EXPECT_EQ(entry.insertionSequence, 1u);
    // The entry must turn up on board 2 and nowhere else.
    for (std::uint32_t index = 0; index < kHallBoardCount; ++index) {
        EXPECT_EQ(table.board(hallBoardKeyFromIndex(index)).size(), index == 2 ? 1u : 0u);
    }
}

TEST(SharedHallTableFile, AnEmptyTableKeepsItsSequence) {
    HallOfFame::Boards boards;
    // The sequence is stored on its own, not worked out from the entries, so 41 has to survive
    // with every board empty.
    const HallOfFame table = HallOfFame::fromSnapshot(kTestCompatibility, 41, boards);
    const Bytes bytes = writeSharedHallTable(table);
    EXPECT_EQ(bytes.size(), 164u);
    EXPECT_EQ(readSharedHallTable(bytes, kTestCompatibility).nextInsertionSequence(), 41u);
}

TEST(SharedHallTableFile, AFullTableRoundTrips) {
    HallOfFame table(kTestCompatibility);
    std::uint8_t attempt = 1;
    for (std::uint32_t index = 0; index < kHallBoardCount; ++index) {
        const HallBoardKey key = hallBoardKeyFromIndex(index);
        for (std::uint8_t row = 0; row < 20; ++row) {
            // The seconds are packed as BCD, so row 13 gives 0x13. The times rise from 0x00 to
            // 0x19 and no two rows of a board tie.
            const HallBcdTime time{0x02, static_cast<std::uint8_t>(row / 10 << 4 | row % 10), 0};
            HallEntry entry = hallEntry(key.track, key.super, key.raceKind, "ABCDEFGHIJKL", time,
                                        attempt, key.raceKind == 0 ? 0xAB : 0);
            // `attempt` is one byte and wraps during the 640 inserts. The board index in the first
            // identity byte keeps entries of different boards apart.
            entry.attemptIdentity[0] = static_cast<std::uint8_t>(index);
            ASSERT_EQ(table.insert(entry), HallInsertResult::Inserted);
            ++attempt;
        }
    }
    const Bytes bytes = writeSharedHallTable(table);
    // With a 12-letter name an entry takes 80 bytes with a ghost digest and 48 without. The 320
    // entries of each sort give 164 + 25,600 + 15,360 = 41,124.
    EXPECT_EQ(bytes.size(), 41'124u) << "the largest table that can exist";
    const HallOfFame back = readSharedHallTable(bytes, kTestCompatibility);
    // Writing the table again compares every stored field at once.
    EXPECT_EQ(writeSharedHallTable(back), bytes);
}

// One damaged input with the exact message it must raise; `unsupported` separates a table of
// another format, content or rules from a damaged one.
struct DamagedForm {
    const char* name;
    Bytes bytes;
    const char* message;
    bool unsupported = false;
};

// Each form differs from the small table in one way; `resealed` forms carry a correct checksum.
std::vector<DamagedForm> damagedForms() {
    const Bytes good = smallTableBytes();
    std::vector<DamagedForm> forms;
    // Works on a fresh copy each time, so changes never add up from one form to the next.
    const auto changed = [&](std::size_t offset, std::uint8_t value) {
        Bytes bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    forms.push_back(
        {"ThirtyFiveBytes", Bytes(good.begin(), good.begin() + 35), "Invalid shared Hall table"});
    // Zeros pad the file to 65,537 bytes, one more than 64 KiB.
    forms.push_back({"LargerThanTheBound", concat({good, Bytes(65'537 - good.size(), 0)}),
                     "Invalid shared Hall table"});
    forms.push_back({"WrongMagic", resealed(changed(3, 'M')), "Invalid shared Hall table"});
    // The checksum is left stale here and in the next form: the version and the content must be
    // judged before it, or the message would be the one for damage.
    forms.push_back(
        {"VersionTwoWithABadChecksum", changed(4, 2), "Unsupported shared Hall format", true});
    forms.push_back({"OtherContentWithABadChecksum", changed(12, 0x99),
                     "Shared Hall belongs to different track content or rules", true});
    forms.push_back({"OtherRules", resealed(changed(8, 8)),
                     "Shared Hall belongs to different track content or rules", true});
    // Offset 100 lies in the ghost digest, the last 32 bytes of the entry (79 to 110).
    forms.push_back({"BadChecksum", changed(100, 0x12), "Invalid shared Hall table"});
    // Offsets in the entry of board 2: it starts at 40.
    forms.push_back({"BoardCountOf21", resealed(changed(36, 21)), "Invalid shared Hall table"});
    // The name length follows the 16-byte identity, at 40 + 16 = 56; 12 letters is the longest
    // name.
    forms.push_back({"NameLengthOf13", resealed(changed(56, 13)), "Checkpoint text exceeds limit"});
    // The time word takes bytes 63 to 66, lowest first: hundredths, seconds, minutes and a top
    // byte that must be zero.
    forms.push_back(
        {"TimeWordWithBit24", resealed(changed(66, 0x01)), "Invalid shared Hall table"});
    forms.push_back({"HasGhostOf2", resealed(changed(75, 2)), "Invalid shared Hall table"});
    // Byte 64 holds the seconds, and 0x0A is not a pair of decimal digits.
    forms.push_back({"ASecondsByteOf0x0A", resealed(changed(64, 0x0A)), "Invalid Hall BCD time"});
    {
        Bytes extra = good;
        extra.insert(extra.end() - 8, 0x00);
        forms.push_back(
            {"AnExtraByteBeforeTheChecksum", resealed(extra), "Invalid shared Hall table"});
    }
    {
        // The last board claims an entry that the file does not hold.
        Bytes bytes = good;
        // The low byte of the last board's count, which sits in the four bytes just before the
        // 8-byte checksum.
        bytes[good.size() - 12] = 1;
        forms.push_back({"AnEntryPastTheEnd", resealed(bytes), "Truncated checkpoint"});
    }
    {
        // The same entry as the only one of board 3 (track 0, Super, three-lap race): a ghost on
        // a race board reads, then fails the table's checks.
        const Bytes entry(good.begin() + 40, good.begin() + 111);
        // Board 2's count becomes 0 and board 3's becomes 1, ahead of the entry. Copying resumes
        // at 115 to skip the old count of board 3 at 111 to 114, so the length stays 235.
        forms.push_back({"AGhostOnARaceBoard",
                         resealed(concat({Bytes(good.begin(), good.begin() + 36), u32(0), u32(1),
                                          entry, Bytes(good.begin() + 115, good.end())})),
                         "Invalid Hall ghost reference"});
    }
    return forms;
}

class SharedHallTableDamage : public testing::TestWithParam<DamagedForm> {};

TEST_P(SharedHallTableDamage, IsRefusedWithItsMessage) {
    const DamagedForm& form = GetParam();
    std::string message;
    bool unsupported = false;
    // The unsupported error has its own handler ahead of the general one, which leaves the flag
    // false. If nothing is thrown the message stays empty and matches no form.
    try {
        readSharedHallTable(form.bytes, kTestCompatibility);
    } catch (const UnsupportedHallTable& error) {
        message = error.what();
        unsupported = true;
    } catch (const std::exception& error) {
        message = error.what();
    }
    EXPECT_EQ(message, form.message);
    EXPECT_EQ(unsupported, form.unsupported) << "Unsupported, not damaged, or the reverse";
}

// The form names become part of the test names, so they must be unique and contain no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Forms, SharedHallTableDamage, testing::ValuesIn(damagedForms()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn::runtime
