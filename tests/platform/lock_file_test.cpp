/*
 * Covers lock files, folder identity, folder creation and the text of system errors. A LockFile is
 * first opened and then locked in a separate step, and several may have the same path open while
 * only one holds the lock. The lock belongs to the handle: it moves with the object and ends with
 * an explicit unlock or with destruction. Tests declare the temporary folder before the handles,
 * so the handles close first.
 */
#include "platform/lock_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "fixtures/temporary_folder.h"
#include "platform/folder_creation.h"
#include "platform/folder_handle.h"
#include "platform/system_error_category.h"

namespace tvn::platform {
namespace {

namespace fs = std::filesystem;
using fixtures::TemporaryFolder;

// Turns a failed open into an exception that carries the code, so a test ends there and never uses
// an empty optional. The handle is moved out to the caller.
LockFile openLock(const fs::path& path) {
    SystemError error = 0;
    std::optional<LockFile> file = LockFile::open(path, error);
    if (!file) {
        throw std::runtime_error("cannot open the lock file: " + std::to_string(error));
    }
    return std::move(*file);
}

TEST(LockFile, ASecondHandleIsRefusedEvenInTheSameProcess) {
    TemporaryFolder folder;
    LockFile first = openLock(folder / "player.lock");
    LockFile second = openLock(folder / "player.lock");
    SystemError error = 0;
    EXPECT_EQ(first.tryLockFirstByte(error), LockAttempt::Locked);
    EXPECT_EQ(error, 0u);
    // Conflicts must show between two handles of one process. Classic POSIX record locks belong to
    // the process and would let the second attempt succeed.
    EXPECT_EQ(second.tryLockFirstByte(error), LockAttempt::HeldElsewhere);
    EXPECT_NE(error, 0u);
#ifdef _WIN32
    EXPECT_EQ(error, 33u) << "ERROR_LOCK_VIOLATION";
#endif
    EXPECT_TRUE(fs::is_regular_file(folder / "player.lock"));

    first.unlockFirstByte();
    EXPECT_FALSE(first.holdsLock());
    // The refused handle stays usable and can simply try again, without being reopened.
    EXPECT_EQ(second.tryLockFirstByte(error), LockAttempt::Locked);
}

TEST(LockFile, TheLockGoesWithTheHandle) {
    TemporaryFolder folder;
    SystemError error = 0;
    {
        LockFile first = openLock(folder / "player.lock");
        ASSERT_EQ(first.tryLockFirstByte(error), LockAttempt::Locked);
        LockFile moved = std::move(first);
        EXPECT_TRUE(moved.holdsLock());
        EXPECT_FALSE(first.holdsLock());  // NOLINT(bugprone-use-after-move): checked on purpose
        // A third handle proves that the move did not release the lock; holdsLock alone reports
        // only the object's own view.
        LockFile other = openLock(folder / "player.lock");
        EXPECT_EQ(other.tryLockFirstByte(error), LockAttempt::HeldElsewhere)
            << "the moved lock is still held";
    }
    LockFile later = openLock(folder / "player.lock");
    EXPECT_EQ(later.tryLockFirstByte(error), LockAttempt::Locked) << "destroyed handles unlock";
}

TEST(LockFile, CannotBeOpenedInAMissingFolder) {
    TemporaryFolder folder;
    SystemError error = 0;
    EXPECT_FALSE(LockFile::open(folder / "missing" / "player.lock", error).has_value());
    EXPECT_NE(error, 0u);
}

TEST(FolderHandle, OneFolderHasOneIdentityAndAFileIsNoFolder) {
    TemporaryFolder folder;
    fs::create_directories(folder / "a" / "b");
    SystemError error = 0;
    const auto first = FolderHandle::openWritable(folder / "a", error);
    // This path leads through b and back up to a, so equal identities show that the folder itself
    // is compared and not the path text.
    const auto second = FolderHandle::openWritable(folder / "a" / "b" / "..", error);
    const auto other = FolderHandle::openWritable(folder / "a" / "b", error);
    ASSERT_TRUE(first && second && other) << error;
    EXPECT_EQ(first->identity(error), second->identity(error));
    EXPECT_NE(first->identity(error), other->identity(error));

    std::ofstream(folder / "file") << "x";
    EXPECT_FALSE(FolderHandle::openWritable(folder / "file", error).has_value());
    EXPECT_NE(error, 0u);
    EXPECT_FALSE(FolderHandle::openWritable(folder / "missing", error).has_value());
}

TEST(CreateFolderAndParents, CreatesEveryMissingLevelAndReportsAFileInTheWay) {
    TemporaryFolder folder;
    EXPECT_EQ(createFolderAndParents(folder / "a" / "b" / "c"), 0u);
    EXPECT_TRUE(fs::is_directory(folder / "a" / "b" / "c"));
    EXPECT_EQ(createFolderAndParents(folder / "a" / "b" / "c"), 0u) << "an existing folder";
    std::ofstream(folder / "file") << "x";
    // Only an existing folder counts as success; a file at the end or in the middle of the path is
    // an error.
    EXPECT_NE(createFolderAndParents(folder / "file"), 0u);
    EXPECT_NE(createFolderAndParents(folder / "file" / "below"), 0u);
}

TEST(SystemErrorCategory, ExplainsTheCodeAfterTheMessage) {
    const std::system_error error(2, systemErrorCategory(), "Cannot reserve");
    const std::string what = error.what();
    EXPECT_TRUE(what.starts_with("Cannot reserve: ")) << what;
    // Text beyond the prefix means that the category supplied a description for the code.
    EXPECT_GT(what.size(), std::string("Cannot reserve: ").size()) << what;
    EXPECT_EQ(error.code().value(), 2);
}

}  // namespace
}  // namespace tvn::platform
