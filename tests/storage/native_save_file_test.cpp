/*
 * Checks a save disk of fixed size, made of a header block followed by numbered slot blocks, in
 * both of its forms: held in memory when the path is empty, or kept in a file. Transfers are
 * compared byte for byte with disks built here, where slot n is block 1 + n. The later tests wrap
 * the real file system to make single calls fail, to log their order or to stop the process part
 * way. In each of them the old disk has to survive until the move of a finished temporary file
 * replaces it.
 */
#include "storage/native_save_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <numeric>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using fixtures::FileCall;
using fixtures::readFileBytes;
using fixtures::TemporaryFolder;
using fixtures::writeFileBytes;
using Bytes = std::vector<std::uint8_t>;
using Block = std::array<std::uint8_t, kNativeSaveBlockBytes>;

#ifdef _WIN32
// Real system codes are needed for each platform, because the result code of a failed write
// depends on whether the system refused access or failed in another way.
constexpr platform::SystemError kAccessDenied = 5;
constexpr platform::SystemError kDiskFull = 112;
#else
constexpr platform::SystemError kAccessDenied = EACCES;
constexpr platform::SystemError kDiskFull = ENOSPC;
#endif

// The bytes climb by 7 and wrap at 256: seed 10 gives 10, 17, 24 and so on. Two different seeds
// differ in every byte, so a header mistaken for a slot is noticed.
Block filledBlock(std::uint8_t seed) {
    Block block{};
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    return block;
}

// A disk whose every block is told apart by its bytes.
Bytes patternDisk() {
    Bytes disk(kNativeSaveDiskBytes);
    for (std::size_t i = 0; i < disk.size(); ++i) {
        // Evaluated from the left: the block number times 3, plus the position modulo 251, cut
        // down to one byte.
        disk[i] = static_cast<std::uint8_t>(i / kNativeSaveBlockBytes * 3 + i % 251);
    }
    return disk;
}

// Block 0 is the header and slot n is block 1 + n. The range is not checked, so the block must lie
// inside the disk.
Bytes blockAt(const Bytes& disk, std::size_t block) {
    const auto begin = disk.begin() + static_cast<std::ptrdiff_t>(block * kNativeSaveBlockBytes);
    return Bytes(begin, begin + kNativeSaveBlockBytes);
}

// Makes a block comparable with the vectors that blockAt and the blank patterns give.
Bytes bytesOf(const Block& block) {
    return Bytes(block.begin(), block.end());
}

TEST(NativeSaveFileName, AcceptsTheExtensionInAnyCaseAndRefusesOthers) {
    // The name with ":alt" passes because only the part before the colon counts; for the same
    // reason "league:x.tvn-save" is refused below.
    for (const char* name : {"LEAGUE.TVN-SAVE", "league.tvn-save", "league.Tvn-Save",
                             "league.tvn-save:alt", "a.b.tvn-save"}) {
        EXPECT_TRUE(hasNativeSaveExtension(fs::path("saves") / name)) << name;
        EXPECT_NO_THROW(NativeSaveFile(fs::path("saves") / name)) << name;
    }
    // ".tvn-save" is refused because std::filesystem takes a name with only a leading dot as a
    // stem without an extension.
    for (const char* name : {"league.sav", ".tvn-save", "league", "league.tvn-save.bak",
                             "league:x.tvn-save", "league.tvn-sav", "..", "."}) {
        EXPECT_FALSE(hasNativeSaveExtension(fs::path("saves") / name)) << name;
        // The constructor itself refuses the name, so no object with an unsuitable path can exist.
        // The empty path is not in this list: it selects the memory form.
        EXPECT_EQ(fixtures::invalidArgumentOf([&] { NativeSaveFile file{fs::path(name)}; }),
                  "Native save files must use the .tvn-save extension")
            << name;
    }
}

TEST(NativeSaveFileMemory, StartsBlankAndKeepsWhatIsWritten) {
    NativeSaveFile file{fs::path()};
    // Filled with other bytes first, so a read that reports success without touching the buffer
    // would fail the check for zeros.
    Block header = filledBlock(1);
    ASSERT_EQ(file.readHeader(header), kNativeSaveDone);
    EXPECT_EQ(bytesOf(header), Bytes(kNativeSaveBlockBytes, 0));

    const Block h = filledBlock(10);
    const Block s = filledBlock(20);
    ASSERT_EQ(file.writeHeaderAndSlot(5, h, s), kNativeSaveDone);
    Block read{};
    ASSERT_EQ(file.readSlot(5, read), kNativeSaveDone);
    EXPECT_EQ(read, s);
    ASSERT_EQ(file.readHeader(read), kNativeSaveDone);
    EXPECT_EQ(read, h);
    // The buffer still holds the header from the read above, so the zeros expected next must
    // really come from slot 4.
    ASSERT_EQ(file.readSlot(4, read), kNativeSaveDone);
    EXPECT_EQ(bytesOf(read), Bytes(kNativeSaveBlockBytes, 0)) << "a neighbouring slot stays blank";

    const Block h2 = filledBlock(30);
    ASSERT_EQ(file.writeHeader(h2), kNativeSaveDone);
    ASSERT_EQ(file.readSlot(5, read), kNativeSaveDone);
    EXPECT_EQ(read, s) << "a header write keeps the slots";
}

TEST(NativeSaveFileSlots, ASlotAbove29IsRefusedBeforeAnyTransfer) {
    TemporaryFolder folder;
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    // Both forms must refuse alike, and with an exception, not a result code: a wrong slot number
    // is a mistake of the caller, not a failure of the disk.
    for (const fs::path& path : {fs::path(), folder / "disk.tvn-save"}) {
        NativeSaveFile file(path, fileSystem);
        Block block{};
        const Block other{};
        EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>([&] { file.readSlot(30, block); }),
                  "Native save slot exceeds29");
        EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>(
                      [&] { file.writeHeaderAndSlot(30, other, other); }),
                  "Native save slot exceeds29");
        EXPECT_EQ(file.readSlot(29, block), kNativeSaveDone) << "slot 29 is the last";
    }
    // The memory form makes no system call, and the refused calls throw before they make one. The
    // file does not exist, so reading slot 29 needs a single status query and then gives a blank
    // block.
    EXPECT_EQ(fileSystem.calls(FileCall::Status), 1u) << "only the readSlot(29) of the file";
}

// The file form and the memory form hold the same bytes after the same transfers.
TEST(NativeSaveFileForms, MemoryAndFileGiveTheSameBytes) {
    TemporaryFolder folder;
    // Neither folder exists yet, so the first write also has to create them.
    const fs::path path = folder / "nested" / "deeper" / "league.tvn-save";
    NativeSaveFile memory{fs::path()};
    NativeSaveFile file{path};

    Block read{};
    ASSERT_EQ(file.readSlot(0, read), kNativeSaveDone) << "no file reads as a blank disk";
    EXPECT_EQ(bytesOf(read), Bytes(kNativeSaveBlockBytes, 0));
    EXPECT_FALSE(fs::exists(path)) << "a read creates nothing";

    const Block header = filledBlock(3);
    for (NativeSaveFile* disk : {&memory, &file}) {
        ASSERT_EQ(disk->writeHeader(header), kNativeSaveDone);
    }
    Bytes expected(kNativeSaveDiskBytes, 0);
    std::ranges::copy(header, expected.begin());
    EXPECT_EQ(readFileBytes(path), expected) << "folders created, block 0 set, the rest zero";

    // The first slot, one in the middle and the last. Slot 17 goes to block 18 and slot 29 to
    // block 30.
    for (std::uint32_t slot : {0u, 17u, 29u}) {
        const Block h = filledBlock(static_cast<std::uint8_t>(slot + 40));
        const Block s = filledBlock(static_cast<std::uint8_t>(slot + 90));
        for (NativeSaveFile* disk : {&memory, &file}) {
            ASSERT_EQ(disk->writeHeaderAndSlot(slot, h, s), kNativeSaveDone) << slot;
        }
        // Each round replaces the header, so in the end it is the one of slot 29, with seed 69,
        // while all three slots remain.
        std::ranges::copy(h, expected.begin());
        std::ranges::copy(s, expected.begin() + (1 + slot) * kNativeSaveBlockBytes);
    }
    std::array<std::uint8_t, kNativeSaveDiskBytes> fromMemory{};
    std::array<std::uint8_t, kNativeSaveDiskBytes> fromFile{};
    ASSERT_EQ(memory.readImage(fromMemory), kNativeSaveDone);
    ASSERT_EQ(file.readImage(fromFile), kNativeSaveDone);
    EXPECT_EQ(Bytes(fromMemory.begin(), fromMemory.end()), expected);
    EXPECT_EQ(Bytes(fromFile.begin(), fromFile.end()), expected);
    EXPECT_EQ(readFileBytes(path), expected);
    // The path is copied before += because that operator changes its left side.
    EXPECT_FALSE(fs::exists(fs::path(path) += ".tmp"));
}

TEST(NativeSaveFileRead, ReadsEachBlockOfAnExistingDisk) {
    TemporaryFolder folder;
    const fs::path path = folder / "disk.tvn-save";
    const Bytes disk = patternDisk();
    writeFileBytes(path, disk);
    NativeSaveFile file{path};
    Block read{};
    ASSERT_EQ(file.readHeader(read), kNativeSaveDone);
    EXPECT_EQ(bytesOf(read), blockAt(disk, 0));
    // Slots 0 and 1 show that the header is skipped exactly once: they are blocks 1 and 2.
    for (std::uint32_t slot : {0u, 1u, 29u}) {
        ASSERT_EQ(file.readSlot(slot, read), kNativeSaveDone);
        EXPECT_EQ(bytesOf(read), blockAt(disk, 1 + slot)) << slot;
    }
}

// A file that is not a whole save disk fails every transfer with 128, and is never changed.
TEST(NativeSaveFileRead, AWrongSizedOrUnreadableFileFailsEveryTransferUnchanged) {
    TemporaryFolder folder;
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Bytes disk = patternDisk();
    // One byte off in either direction must be noticed. An empty file is not the same as no file:
    // a missing one reads as a blank disk, an empty one fails.
    const Case cases[] = {
        {"one byte short", Bytes(disk.begin(), disk.end() - 1)},
        {"one byte long",
         [&] {
             Bytes longer = disk;
             longer.push_back(0);
             return longer;
         }()},
        {"empty", Bytes{}},
    };
    for (const Case& c : cases) {
        const fs::path path = folder / "short.tvn-save";
        writeFileBytes(path, c.bytes);
        NativeSaveFile file{path};
        Block block{};
        const Block header = filledBlock(9);
        EXPECT_EQ(file.readHeader(block), kNativeSaveFailed) << c.name;
        EXPECT_EQ(file.readSlot(3, block), kNativeSaveFailed) << c.name;
        // A write has to fail too. Filling the file up or starting from a blank disk would destroy
        // whatever the odd file still holds.
        EXPECT_EQ(file.writeHeader(header), kNativeSaveFailed) << c.name;
        EXPECT_EQ(file.writeHeaderAndSlot(3, header, header), kNativeSaveFailed) << c.name;
        EXPECT_EQ(readFileBytes(path), c.bytes) << c.name;
    }

    const fs::path folderInTheWay = folder / "folder.tvn-save";
    fs::create_directories(folderInTheWay);
    NativeSaveFile file{folderInTheWay};
    Block block{};
    EXPECT_EQ(file.readHeader(block), kNativeSaveFailed) << "a folder is no save disk";
    EXPECT_EQ(file.writeHeader(block), kNativeSaveFailed);
    EXPECT_TRUE(fs::is_directory(folderInTheWay));
}

// The system calls that can fail: the code the save menu is given, and the old disk as it was.
struct FaultCase {
    const char* name;
    FileCall call;
    platform::SystemError error;
    // When set, the first write is torn part way and then reports the error; `call` is not used in
    // that case.
    bool tear;
    std::uint8_t code;
};

class NativeSaveFileFault : public testing::TestWithParam<FaultCase> {};

TEST_P(NativeSaveFileFault, GivesItsCodeAndKeepsTheOldDisk) {
    const FaultCase& c = GetParam();
    TemporaryFolder folder;
    const fs::path path = folder / "disk.tvn-save";
    const Bytes disk = patternDisk();
    // An old disk has to be there: without one, the write never calls ReadFile and the fault of
    // that row would not occur.
    writeFileBytes(path, disk);
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    if (c.tear) {
        fileSystem.tearWrite(1, c.error);
    } else {
        fileSystem.failCall(c.call, 1, c.error);
    }
    NativeSaveFile file(path, fileSystem);
    const Block header = filledBlock(77);
    EXPECT_EQ(file.writeHeaderAndSlot(2, header, header), c.code);
    // Read directly from the folder, not through the wrapper, so the check sees what is really on
    // the disk.
    EXPECT_EQ(readFileBytes(path), disk);
    EXPECT_FALSE(fs::exists(fs::path(path) += ".tmp")) << "no temporary file is left behind";
}

// The same error gives different codes at different steps. Access denied while writing or moving
// the temporary file is kNativeSaveWriteRefused, but kNativeSaveFailed for the status query, the
// read and the folders. A full disk is kNativeSaveFailed wherever it strikes, and a torn write
// follows the same rule as a refused one.
INSTANTIATE_TEST_SUITE_P(
    Steps, NativeSaveFileFault,
    testing::Values(
        FaultCase{"StatusFails", FileCall::Status, kAccessDenied, false, kNativeSaveFailed},
        FaultCase{"ReadFails", FileCall::ReadFile, kAccessDenied, false, kNativeSaveFailed},
        FaultCase{"FolderRefused", FileCall::CreateFolders, kAccessDenied, false,
                  kNativeSaveFailed},
        FaultCase{"TemporaryRefused", FileCall::WriteNewFile, kAccessDenied, false,
                  kNativeSaveWriteRefused},
        FaultCase{"TemporaryFails", FileCall::WriteNewFile, kDiskFull, false, kNativeSaveFailed},
        FaultCase{"WriteTornOnFullDisk", FileCall::WriteNewFile, kDiskFull, true,
                  kNativeSaveFailed},
        FaultCase{"WriteTornRefused", FileCall::WriteNewFile, kAccessDenied, true,
                  kNativeSaveWriteRefused},
        FaultCase{"MoveRefused", FileCall::MoveReplacing, kAccessDenied, false,
                  kNativeSaveWriteRefused},
        FaultCase{"MoveFails", FileCall::MoveReplacing, kDiskFull, false, kNativeSaveFailed}),
    [](const auto& info) { return std::string(info.param.name); });

// The write goes through the safe steps in order: folders, the ".tmp" file, the move over the
// disk with write-through.
TEST(NativeSaveFileWrite, WritesATemporaryFileAndMovesItOverTheDisk) {
    TemporaryFolder folder;
    const fs::path path = folder / "disk.tvn-save";
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    NativeSaveFile file(path, fileSystem);
    ASSERT_EQ(file.writeHeader(filledBlock(5)), kNativeSaveDone);
    std::vector<FileCall> calls;
    for (const auto& logged : fileSystem.callLog()) {
        calls.push_back(logged.call);
    }
    // There is no ReadFile because no disk exists yet. The move appears twice although it is one
    // call: the log holds an entry for each of its two paths.
    EXPECT_EQ(calls, (std::vector<FileCall>{FileCall::Status, FileCall::CreateFolders,
                                            FileCall::WriteNewFile, FileCall::MoveReplacing,
                                            FileCall::MoveReplacing}));
    const auto log = fileSystem.callLog();
    // Entry 2 is the write, 3 the source of the move and 4 its target, so the disk itself is named
    // only as a target.
    EXPECT_EQ(log[2].path.filename(), "disk.tvn-save.tmp");
    EXPECT_EQ(log[3].path.filename(), "disk.tvn-save.tmp");
    EXPECT_EQ(log[4].path.filename(), "disk.tvn-save");
}

// The process dies at each mutating call of a write (the folders, the torn ".tmp" write, the
// move): the disk afterwards reads whole, as the old one, and the next write completes.
TEST(NativeSaveFileCrash, ACrashAtAnyStepLeavesTheOldOrTheNewDiskReadable) {
    const Bytes oldDisk = patternDisk();
    const Block header = filledBlock(200);
    const Block slot = filledBlock(100);
    Bytes newDisk = oldDisk;
    std::ranges::copy(header, newDisk.begin());
    // Slot 7 is block 8, after the header.
    std::ranges::copy(slot, newDisk.begin() + 8 * kNativeSaveBlockBytes);
    // A write makes three changing calls: 1 creates the folders, 2 writes the temporary file and 3
    // moves it. The status query and the read change nothing and are not counted.
    for (std::uint32_t crashAt = 1; crashAt <= 3; ++crashAt) {
        TemporaryFolder folder;
        const fs::path path = folder / "disk.tvn-save";
        writeFileBytes(path, oldDisk);
        FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
        fileSystem.crashAtMutatingCall(crashAt);
        NativeSaveFile dying(path, fileSystem);
        EXPECT_NE(dying.writeHeaderAndSlot(7, header, slot), kNativeSaveDone) << crashAt;
        ASSERT_TRUE(fileSystem.crashed()) << crashAt;

        // A new object on the real file system plays the restarted program; it shares nothing with
        // the dying one but the folder.
        NativeSaveFile restarted{path};
        std::array<std::uint8_t, kNativeSaveDiskBytes> read{};
        ASSERT_EQ(restarted.readImage(read), kNativeSaveDone) << "crash at call " << crashAt;
        const Bytes readBytes(read.begin(), read.end());
        // Even the crash at call 3 comes before the move takes effect, so the old disk is expected
        // in all three rounds.
        EXPECT_EQ(readBytes, oldDisk) << "the move is the only step that changes the disk";
        if (crashAt == 3) {
            // Died between the whole ".tmp" write and the move: the old disk stays readable.
            EXPECT_EQ(readBytes, oldDisk);
            // The temporary file already holds the complete new disk, yet the read above must
            // ignore it: only the move makes it count.
            EXPECT_EQ(readFileBytes(fs::path(path) += ".tmp"), newDisk);
        }
        // The next write replaces a stale ".tmp" file and succeeds.
        ASSERT_EQ(restarted.writeHeaderAndSlot(7, header, slot), kNativeSaveDone) << crashAt;
        EXPECT_EQ(readFileBytes(path), newDisk);
        // After crashes 2 and 3 a temporary file was left over; the completed write has used its
        // name and moved it away.
        EXPECT_FALSE(fs::exists(fs::path(path) += ".tmp"));
    }
}

}  // namespace
}  // namespace tvn::runtime
