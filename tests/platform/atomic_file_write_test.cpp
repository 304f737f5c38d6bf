/*
 * Exercises the atomic file write on a real temporary folder. The new content goes to a neighbour
 * named after the target plus ".tmp" and is then moved over the target, so the tests look at both
 * names after each outcome. Failures are forced with ordinary folder layouts, and the result must
 * name the step that failed: creating folders, creating the temporary file, or the final move.
 */
#include "platform/atomic_file_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "platform/paths.h"

namespace tvn::platform {
namespace {

using fixtures::readFileBytes;
using fixtures::writeFileBytes;

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', '!'};

TEST(AtomicFileWrite, CreatesMissingFoldersAndReplacesTheOldContent) {
    fixtures::TemporaryFolder folder;
    const auto path = folder / "a" / "b" / "settings.ini";
    ASSERT_TRUE(writeFileAtomically(path, kOld).succeeded());
    EXPECT_EQ(readFileBytes(path), kOld);
    ASSERT_TRUE(writeFileAtomically(path, kNew).succeeded());
    EXPECT_EQ(readFileBytes(path), kNew);
    EXPECT_FALSE(std::filesystem::exists(folder / "a" / "b" / "settings.ini.tmp"));
}

TEST(AtomicFileWrite, WritesBelowAFolderLongerThanThePlainPathLimit) {
    fixtures::TemporaryFolder folder;
    std::filesystem::path below = folder.path();
    // Each added name has 40 characters, so the path grows past the classic 260-character Windows
    // limit while its single parts stay short.
    while (below.native().size() < 300) {
        below /= "a-folder-name-of-forty-characters-length";
    }
    const auto path = below / "settings.ini";
    ASSERT_TRUE(writeFileAtomically(path, kOld).succeeded());
    ASSERT_TRUE(writeFileAtomically(path, kNew).succeeded());
    // The file is read back through its extended-length path too, because a plain open could fail
    // on the length and hide whether the write worked.
    const ReadFileResult read =
        systemFileSystem().readFile(toExtendedLengthPath(path), FileSharing::ReadWriteDelete, 100);
    EXPECT_EQ(read.bytes, kNew);
}

TEST(AtomicFileWrite, OverwritesAStaleTemporaryFile) {
    fixtures::TemporaryFolder folder;
    const auto path = folder / "game.bin";
    // The leftover is far longer than the four new bytes; if it were opened without being emptied,
    // its tail would end up in the target.
    writeFileBytes(folder / "game.bin.tmp", std::vector<std::uint8_t>(5000, 0xEE));
    ASSERT_TRUE(writeFileAtomically(path, kNew).succeeded());
    EXPECT_EQ(readFileBytes(path), kNew);
    EXPECT_FALSE(std::filesystem::exists(folder / "game.bin.tmp"));
}

TEST(AtomicFileWrite, AFailedMoveKeepsTheOldContentAndLeavesNoTemporaryFile) {
    fixtures::TemporaryFolder folder;
    // A folder where the file should be: the temporary file is written, the move fails.
    const auto path = folder / "taken";
    // The inner folder keeps the target from being empty, and finding it afterwards shows that the
    // failed move left the old content in place.
    std::filesystem::create_directories(path / "inside");
    const AtomicWriteResult result = writeFileAtomically(path, kNew);
    EXPECT_EQ(result.failedStep, AtomicWriteStep::Commit);
    EXPECT_NE(result.error, 0u);
    EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
    EXPECT_FALSE(std::filesystem::exists(folder / "taken.tmp"));
}

TEST(AtomicFileWrite, ReportsAFolderThatCannotBeCreated) {
    fixtures::TemporaryFolder folder;
    writeFileBytes(folder / "file", kOld);
    // An ordinary file stands where a parent folder is needed, so the write stops before any
    // temporary file is made, and the file itself must stay unchanged.
    const AtomicWriteResult result = writeFileAtomically(folder / "file" / "below" / "x", kNew);
    EXPECT_EQ(result.failedStep, AtomicWriteStep::CreateFolder);
    EXPECT_FALSE(result.folderError.empty());
    EXPECT_EQ(readFileBytes(folder / "file"), kOld);
}

TEST(AtomicFileWrite, CanKeepAFailedTemporaryAndLeaveTheFoldersAlone) {
    fixtures::TemporaryFolder folder;
    // Reverses two behaviours the tests above rely on: missing parent folders are no longer
    // created, and a temporary file survives a failed move.
    const AtomicWriteOptions keep{.createFolders = false, .keepTemporaryOnFailure = true};
    const auto path = folder / "taken";
    std::filesystem::create_directories(path / "inside");
    const AtomicWriteResult moved = writeFileAtomically(systemFileSystem(), path, kNew, keep);
    EXPECT_EQ(moved.failedStep, AtomicWriteStep::Commit);
    EXPECT_TRUE(moved.temporaryWritten) << "the move failed, not the write";
    EXPECT_EQ(readFileBytes(folder / "taken.tmp"), kNew) << "left for the next write";

    // Without folder creation the missing parent first shows when the temporary file is opened, so
    // the failed step is CreateTemporary and not CreateFolder.
    const AtomicWriteResult unfolded =
        writeFileAtomically(systemFileSystem(), folder / "missing" / "file", kNew, keep);
    EXPECT_EQ(unfolded.failedStep, AtomicWriteStep::CreateTemporary);
    EXPECT_FALSE(unfolded.temporaryWritten);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing")) << "no folder is created";
}

}  // namespace
}  // namespace tvn::platform
