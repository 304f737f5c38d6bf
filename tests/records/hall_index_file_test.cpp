/*
 * Checks how a Hall index generation is framed, named, read back and classified, and how a set of
 * generations is reduced to one result. The damaged files derive mainly from one known-good byte
 * sequence, with bytes changed, cut or added, and the checksum is recomputed where a check other
 * than the checksum is meant to fail. Reading comes before selection: readHallGenerations fills a
 * set, and selectHallGeneration then settles that set's status and table. Files live in a
 * temporary folder, and a wrapping file system counts calls and stages failures where a test needs
 * them.
 */
#include "records/hall/hall_index_file.h"

#include <gtest/gtest.h>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/system_error_name.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "hall_test_support.h"
#include "platform/paths.h"
#include "records/hall/hall_errors.h"
#include "records/hall/shared_hall_table_file.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using State = SavedGameFileState;
using testing_support::Bytes;
using testing_support::concat;
using testing_support::hexBytes;
using testing_support::kTestCompatibility;
using testing_support::resealed;
using testing_support::smallTable;
using testing_support::smallTableBytes;
using testing_support::u32;

// The small table at generation 3: the header, the 235-byte table and FNV-1a-64 of the 255 bytes
// before it (taken with an independent implementation).
Bytes smallIndexBytes() {
    // Numbers are little-endian. The magic is at offset 0, the version at 4, the generation at 8,
    // the table length at 16 (EB is 235) and the table itself at 20. The damage cases below patch
    // and slice by these offsets, so a change of layout has to be carried into them too.
    return concat({hexBytes("48 49 44 58  01 00 00 00  03 00 00 00 00 00 00 00  EB 00 00 00"),
                   smallTableBytes(), hexBytes("0B 88 F9 FF CB 60 5B 48")});
}

// The size follows from the frame: 20 header bytes, 235 of table and 8 of checksum make 263.
TEST(HallIndexFile, WritesTheFrameAroundTheTable) {
    const Bytes bytes = writeHallIndex(smallTable(), 3);
    EXPECT_EQ(bytes.size(), 263u);
    EXPECT_EQ(bytes, smallIndexBytes());
}

// Index 0 has the plain name and the others a numbered suffix. The tests below write these file
// names out literally, so this one ties them to hallIndexPath.
TEST(HallIndexFile, NamesItsGenerations) {
    const fs::path root = fs::path("/data") / "hall-of-fame" / "original";
    EXPECT_EQ(hallIndexPath(root, 0).filename(), "index.tvn-hall");
    EXPECT_EQ(hallIndexPath(root, 1).filename(), "index.tvn-hall.bak1");
    EXPECT_EQ(hallIndexPath(root, 2).filename(), "index.tvn-hall.bak2");
    EXPECT_EQ(hallIndexPath(root, 2).parent_path(), root);
}

// The file is placed at index 1 but carries generation 3, so a read that confused the position
// with the stored number would fail here.
TEST(HallIndexFile, ReadsAValidGeneration) {
    fixtures::TemporaryFolder root;
    const HallStoreConfig config(root.path(), kTestCompatibility);
    fixtures::writeFileBytes(root / "index.tvn-hall.bak1", smallIndexBytes());
    const HallGenerationRead read = readHallIndex(platform::systemFileSystem(), config, 1);
    EXPECT_EQ(read.status, State::Valid);
    EXPECT_EQ(read.fileIndex, 1u);
    EXPECT_EQ(read.generation, 3u);
    EXPECT_EQ(read.bytes, smallIndexBytes());
    ASSERT_TRUE(read.table);
    EXPECT_EQ(writeSharedHallTable(*read.table), smallTableBytes());

    // Nothing was written at index 0. An absent file is an ordinary result with its own status,
    // not an exception, and it leaves both bytes and table empty.
    const HallGenerationRead missing = readHallIndex(platform::systemFileSystem(), config, 0);
    EXPECT_EQ(missing.status, State::Missing);
    EXPECT_TRUE(missing.bytes.empty());
    EXPECT_FALSE(missing.table);
}

// One bad file with both views of it: the exact text decode throws, and the status and generation
// readHallIndex reports without throwing.
struct DamagedIndex {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    Bytes bytes;
    const char* message;
    State status;
    std::uint64_t generation;  // what the read keeps of the header
};

std::vector<DamagedIndex> damagedIndexes() {
    const Bytes good = smallIndexBytes();
    // Leaves the old checksum in place, so the result fails as a checksum mismatch unless it is
    // passed through resealed.
    const auto changed = [&](std::size_t offset, std::uint8_t value) {
        Bytes bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    // Keeps the 20-byte header and with it the stored length, so the table passed in must still be
    // 235 bytes long. The eight zero bytes hold the place of the checksum.
    const auto withTable = [&](Bytes table) {
        return resealed(concat({Bytes(good.begin(), good.begin() + 20), table, Bytes(8, 0)}));
    };
    Bytes otherContent = smallTableBytes();
    // This byte lies in the part of the table that ties it to its content and rules. The table is
    // then foreign rather than broken, hence Unsupported.
    otherContent[12] = 0x99;
    Bytes damagedTable = smallTableBytes();
    // One flipped bit under a recomputed outer checksum: the frame passes, so the table's own
    // check has to refuse it.
    damagedTable[100] ^= 0x01;
    // The generation column shows how far the header is trusted. A wrong magic or version leaves
    // 0, while later failures keep the stored number, even one that is itself corrupt: setting
    // byte 13, the sixth of the generation field, to 1 adds 1 shifted left by 40 and gives
    // 0x10000000003. A length of 300 needs 20 + 300 + 8 = 328 bytes, more than the 263 present,
    // whereas 65,537 is refused by the bound of 65,536 before the file's size matters.
    return {
        {"EndsInsideItsHeader", Bytes(good.begin(), good.begin() + 10), "Truncated checkpoint",
         State::Damaged, 0},
        {"EndsInsideItsChecksum", Bytes(good.begin(), good.end() - 3), "Truncated checkpoint",
         State::Damaged, 3},
        {"WrongMagic", resealed(changed(0, 'h')), "Invalid Hall index magic", State::Damaged, 0},
        {"VersionTwo", resealed(changed(4, 2)), "Unsupported Hall index version",
         State::Unsupported, 0},
        // The version is under the checksum like every other field: a flipped bit in it is damage.
        {"FlippedVersionBit", changed(4, 3), "Hall index checksum mismatch", State::Damaged, 0},
        {"VersionTwoTooShortForAChecksum", Bytes{'H', 'I', 'D', 'X', 2, 0, 0, 0, 1, 2, 3},
         "Truncated checkpoint", State::Damaged, 0},
        {"FlippedGenerationBit", changed(13, 1), "Hall index checksum mismatch", State::Damaged,
         0x10000000003},
        {"GenerationZero", resealed(changed(8, 0)), "Invalid Hall index header", State::Damaged, 0},
        {"TableLongerThanItsBound",
         resealed(concat({Bytes(good.begin(), good.begin() + 16), u32(65'537),
                          Bytes(good.begin() + 20, good.end())})),
         "Invalid Hall index header", State::Damaged, 3},
        {"LengthPastTheEnd",
         resealed(concat({Bytes(good.begin(), good.begin() + 16), u32(300),
                          Bytes(good.begin() + 20, good.end())})),
         "Truncated checkpoint", State::Damaged, 3},
        {"BadChecksum", changed(good.size() - 1, 0x00), "Hall index checksum mismatch",
         State::Damaged, 3},
        {"OneByteAfterTheChecksum", concat({good, Bytes{0}}), "Trailing checkpoint data",
         State::Damaged, 3},
        {"TableOfOtherContent", withTable(otherContent),
         "Shared Hall belongs to different track content or rules", State::Unsupported, 3},
        {"DamagedTable", withTable(damagedTable), "Invalid shared Hall table", State::Damaged, 3},
    };
}

class HallIndexDamage : public testing::TestWithParam<DamagedIndex> {};

// The same bytes go through both entry points, because readHallIndex turns the failure into a
// status and its message can only be seen by calling decode directly.
TEST_P(HallIndexDamage, FailsItsCheckAndClassifiesTheGeneration) {
    const DamagedIndex& index = GetParam();
    HallGenerationRead decoded;
    // decode works on bytes already held in the read, so they are set by hand here in place of a
    // file.
    decoded.bytes = index.bytes;
    EXPECT_EQ(fixtures::thrownMessage<std::exception>(
                  [&] { OriginalHallIndex::decode(decoded, kTestCompatibility); }),
              index.message);

    fixtures::TemporaryFolder root;
    const HallStoreConfig config(root.path(), kTestCompatibility);
    fixtures::writeFileBytes(root / "index.tvn-hall.bak2", index.bytes);
    const HallGenerationRead read = readHallIndex(platform::systemFileSystem(), config, 2);
    EXPECT_EQ(read.status, index.status);
    EXPECT_EQ(read.bytes, index.bytes) << "the bytes are kept";
    EXPECT_EQ(read.generation, index.generation);
    EXPECT_FALSE(read.table);
}

INSTANTIATE_TEST_SUITE_P(Files, HallIndexDamage, testing::ValuesIn(damagedIndexes()),
                         [](const auto& info) { return std::string(info.param.name); });

// The bound is 20 + 65,536 + 8 = 65,564 bytes, the frame around the largest table. The first file
// is one byte over and must be refused by its size alone.
TEST(HallIndexFile, AFileAboveItsBoundIsDamagedWithoutBeingRead) {
    fixtures::TemporaryFolder root;
    const HallStoreConfig config(root.path(), kTestCompatibility);
    fixtures::writeFileBytes(root / "index.tvn-hall", Bytes(65'565, 0));
    fixtures::FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    const HallGenerationRead read = readHallIndex(fileSystem, config, 0);
    EXPECT_EQ(read.status, State::Damaged);
    EXPECT_EQ(fileSystem.calls(fixtures::FileCall::ReadFile), 0u);

    // A valid generation padded with zeros to exactly 65,564 bytes. It fails for the data after
    // its checksum, and the call count of 1 includes the earlier attempt, which added none.
    fixtures::writeFileBytes(root / "index.tvn-hall",
                             concat({smallIndexBytes(), Bytes(65'564 - 263, 0)}));
    EXPECT_EQ(readHallIndex(fileSystem, config, 0).status, State::Damaged);
    EXPECT_EQ(fileSystem.calls(fixtures::FileCall::ReadFile), 1u)
        << "a file of exactly the bound is read (and fails its checks)";
}

// A failed read says nothing about the content, so it is thrown as HallIoError and not filed as
// Damaged, which would let selection pass over a file that may be good.
TEST(HallIndexFile, AnIoFailureEndsTheRead) {
    fixtures::TemporaryFolder root;
    const HallStoreConfig config(root.path(), kTestCompatibility);
    fixtures::writeFileBytes(root / "index.tvn-hall", smallIndexBytes());
    fixtures::FaultInjectingFileSystem denied(platform::systemFileSystem());
    // Makes the first ReadFile call fail with system error 5, the number that ends the expected
    // message.
    denied.failCall(fixtures::FileCall::ReadFile, 1, 5);
    EXPECT_EQ(fixtures::thrownMessage<archive_detail::HallIoError>(
                  [&] { readHallGenerations(denied, config); }),
              "Cannot read shared Hall (" TVN_SYSTEM_ERROR_NAME " 5)");
}

// A folder holds no generation: the others are still read and chosen from, and the next commit
// moves it aside.
TEST(HallIndexFile, AFolderInPlaceOfAGenerationIsDamaged) {
    fixtures::TemporaryFolder root;
    const HallStoreConfig config(root.path(), kTestCompatibility);
    fs::create_directories(root / "index.tvn-hall");
    fixtures::writeFileBytes(root / "index.tvn-hall.bak1", smallIndexBytes());
    HallGenerationSet set = readHallGenerations(platform::systemFileSystem(), config);
    selectHallGeneration(config, set);
    EXPECT_EQ(set.reads[0].status, State::Damaged);
    // Recovered tells the caller that a table was found, but not in the index file itself.
    EXPECT_EQ(set.status, State::Recovered);
    EXPECT_TRUE(set.table);
}

// Unlike damage, an unsupported generation blocks the whole set: the index file is valid here, yet
// selection yields no table.
TEST(HallIndexFile, ALinkedGenerationIsUnsupportedAndNotRead) {
    fixtures::TemporaryFolder root;
    const HallStoreConfig config(root.path(), kTestCompatibility);
    fixtures::writeFileBytes(root / "index.tvn-hall", smallIndexBytes());
    fixtures::writeFileBytes(root / "index.tvn-hall.bak1", smallIndexBytes());
    fixtures::FaultInjectingFileSystem linked(platform::systemFileSystem());
    // Registered in extended-length form, so the match depends on the reader asking for the path
    // in that same form.
    linked.reportAsLink(platform::toExtendedLengthPath(root / "index.tvn-hall.bak1"));
    HallGenerationSet set = readHallGenerations(linked, config);
    EXPECT_EQ(set.reads[1].status, State::Unsupported);
    EXPECT_EQ(linked.calls(fixtures::FileCall::ReadFile), 1u) << "only the index file was read";
    selectHallGeneration(config, set);
    EXPECT_EQ(set.status, State::Unsupported);
    EXPECT_FALSE(set.table);
}

}  // namespace
}  // namespace tvn::runtime
