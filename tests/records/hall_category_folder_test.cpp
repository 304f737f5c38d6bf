/*
 * Exercises ensureHallCategoryFolder on temporary folders: creation with parents, a repeated call,
 * paths that name no folder, a file in the way, and links. A path without a folder name is refused
 * as an invalid argument, while links and file system failures arrive as filesystem_error, whose
 * code creationErrorOf hands to the tests.
 */
#include "records/hall/hall_category_folder.h"

#include <gtest/gtest.h>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "platform/paths.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;

// Gives the code of the filesystem_error, or an empty code, which tests as false, when the call
// succeeds. Exceptions of other types pass through to the test.
std::error_code creationErrorOf(platform::FileSystem& fileSystem, const fs::path& path) {
    try {
        ensureHallCategoryFolder(fileSystem, path);
    } catch (const fs::filesystem_error& error) {
        EXPECT_NE(std::string(error.what()).find("create_directories"), std::string::npos)
            << error.what();
        return error.code();
    }
    return {};
}

TEST(HallCategoryFolder, CreatesTheFolderWithItsMissingParents) {
    fixtures::TemporaryFolder root;
    const fs::path ghosts = root / "data" / "hall-of-fame" / "original" / "ghosts";
    ensureHallCategoryFolder(platform::systemFileSystem(), ghosts);
    EXPECT_TRUE(fs::is_directory(ghosts));
    // This file would be gone if the second call emptied or replaced the folder.
    fixtures::writeFileBytes(ghosts / "kept", std::vector<std::uint8_t>{1});
    ensureHallCategoryFolder(platform::systemFileSystem(),
                             root / "data" / "hall-of-fame" / "original" / "." / "ghosts");
    EXPECT_TRUE(fs::exists(ghosts / "kept")) << "an existing folder is taken as it is";
}

TEST(HallCategoryFolder, RefusesAnEmptyPathAndADriveRoot) {
    const auto refusal = [](const fs::path& path) {
        return fixtures::invalidArgumentOf(
            [&] { ensureHallCategoryFolder(platform::systemFileSystem(), path); });
    };
    EXPECT_EQ(refusal(""), "Hall directory must be a named folder");
    // Taken from a real absolute path, so the root fits the platform the test runs on.
    const fs::path root = platform::absolutePath(fs::temp_directory_path()).root_path();
    EXPECT_EQ(refusal(root), "Hall directory must be a named folder");
}

TEST(HallCategoryFolder, AFileInTheWayFailsTheCreation) {
    fixtures::TemporaryFolder root;
    fixtures::writeFileBytes(root / "hall-of-fame", std::vector<std::uint8_t>{1});
    EXPECT_TRUE(creationErrorOf(platform::systemFileSystem(), root / "hall-of-fame" / "original"));
}

TEST(HallCategoryFolder, ALinkIsRefusedAndNothingIsCreatedThroughIt) {
    fixtures::TemporaryFolder root;
    fs::create_directories(root / "hall-of-fame" / "original");
    fixtures::FaultInjectingFileSystem reported(platform::systemFileSystem());
    // The link is only reported, not made, so this half also runs where links cannot be created.
    reported.reportAsLink(platform::toExtendedLengthPath(root / "hall-of-fame" / "original"));
    EXPECT_EQ(creationErrorOf(reported, root / "hall-of-fame" / "original").value(),
              static_cast<int>(platform::linkRefusedError()));
    // The refusal must come before the creation, or folders could appear behind the link.
    EXPECT_EQ(reported.calls(fixtures::FileCall::CreateFolders), 0u);

    // A real link to a folder elsewhere, where the system lets the test make one.
    fs::create_directories(root / "elsewhere");
    std::error_code error;
    fs::create_directory_symlink(root / "elsewhere", root / "hall-of-fame" / "enhanced", error);
    if (error) {
        // The checks with the reported link have already run; only the real link is left out.
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    EXPECT_EQ(
        creationErrorOf(platform::systemFileSystem(), root / "hall-of-fame" / "enhanced").value(),
        static_cast<int>(platform::linkRefusedError()));
}

}  // namespace
}  // namespace tvn::runtime
