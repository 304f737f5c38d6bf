/*
 * Exercises the FileSystem object returned by systemFileSystem against real files in a temporary
 * folder. Tests prepare the folder with the standard library and fixture helpers, call the
 * interface with converted paths, and check both the returned result and what is left on disk.
 * Errors come back as system codes in the results, and isNotFoundError and isWriteRefusedError
 * sort those codes into the cases a caller treats differently. Symbolic link checks stand at the
 * end of their tests where possible, because a skip ends the test at that point.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "platform/paths.h"

namespace tvn::platform {
namespace {

namespace fs = std::filesystem;
using fixtures::readFileBytes;
using fixtures::TemporaryFolder;
using fixtures::writeFileBytes;
using Bytes = std::vector<std::uint8_t>;

// Symbolic links need a privilege on Windows and the cross build's library cannot make them;
// the cases that need one are skipped where none can be made.
bool makeSymlink(const fs::path& target, const fs::path& link) {
    std::error_code error;
    fs::create_symlink(target, link, error);
    // symlink_status describes the link and not its target, so a link that points nowhere still
    // counts as made. The dangling link in the status test relies on this.
    return !error && fs::is_symlink(fs::symlink_status(link));
}

FileSystem& files() {
    return systemFileSystem();
}

// The calls below get their paths in this form, except createFolders, which is given the result of
// absolutePath.
fs::path extended(const fs::path& path) {
    return toExtendedLengthPath(path);
}

// --- status ------------------------------------------------------------------------------------

TEST(FileSystemStatus, TellsFilesFoldersAndNothing) {
    TemporaryFolder folder;
    writeFileBytes(folder / "file.bin", Bytes(1234, 7));
    fs::create_directory(folder / "sub");

    const FileStatus file = files().status(extended(folder / "file.bin"));
    EXPECT_FALSE(file.failed());
    EXPECT_EQ(file.kind, PathKind::File);
    EXPECT_EQ(file.size, 1234u);
    EXPECT_FALSE(file.isLink);

    const FileStatus sub = files().status(extended(folder / "sub"));
    EXPECT_EQ(sub.kind, PathKind::Folder);
    EXPECT_FALSE(sub.isLink);

    // Three ways for nothing to be there: the last name is missing, its parents are missing, or a
    // file stands where a folder is needed. POSIX systems report the last one as ENOTDIR and not
    // ENOENT, yet the answer must be Missing for each, without a failure.
    for (const fs::path& missing :
         {folder / "missing.bin", folder / "no" / "such" / "file", folder / "file.bin" / "x"}) {
        const FileStatus status = files().status(extended(missing));
        EXPECT_FALSE(status.failed()) << missing << ": nothing there is no failure";
        EXPECT_EQ(status.kind, PathKind::Missing) << missing;
    }
}

TEST(FileSystemStatus, ReportsALinkWithoutFollowingIt) {
    TemporaryFolder folder;
    writeFileBytes(folder / "target.bin", Bytes(10, 1));
    if (!makeSymlink(folder / "target.bin", folder / "link.bin")) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    EXPECT_TRUE(files().status(extended(folder / "link.bin")).isLink);
    EXPECT_FALSE(files().status(extended(folder / "target.bin")).isLink);
    // Links were shown to work above, so failing to make this one is an error and not a reason to
    // skip. Its target is never created, and a status that followed the link would answer Missing.
    ASSERT_TRUE(makeSymlink(folder / "nowhere.bin", folder / "dangling.bin"));
    const FileStatus dangling = files().status(extended(folder / "dangling.bin"));
    EXPECT_NE(dangling.kind, PathKind::Missing) << "the link itself exists";
    EXPECT_TRUE(dangling.isLink);
}

// The codes that must be rejected matter as much as the accepted ones: an unreadable file taken
// for a missing one could be treated as absent and then overwritten. Zero is rejected too, since
// it means success.
TEST(IsNotFoundError, KnowsTheSystemsNotFoundCodes) {
#ifdef _WIN32
    for (const SystemError code : {2u, 3u, 53u, 64u, 123u, 161u, 267u}) {
        EXPECT_TRUE(isNotFoundError(code)) << code;
    }
    for (const SystemError code : {0u, 5u, 32u, 1117u}) {
        EXPECT_FALSE(isNotFoundError(code)) << code;
    }
#else
    EXPECT_TRUE(isNotFoundError(ENOENT));
    // Arises when a file stands in the middle of a path, as with file.bin/x in the status test.
    EXPECT_TRUE(isNotFoundError(ENOTDIR));
    EXPECT_FALSE(isNotFoundError(0));
    EXPECT_FALSE(isNotFoundError(EACCES));
    EXPECT_FALSE(isNotFoundError(EIO));
#endif
}

TEST(IsWriteRefusedError, KnowsAccessDeniedAndWriteProtection) {
#ifdef _WIN32
    for (const SystemError code : {5u, 19u}) {
        EXPECT_TRUE(isWriteRefusedError(code)) << code;
    }
    for (const SystemError code : {0u, 2u, 32u, 112u, 1117u}) {
        EXPECT_FALSE(isWriteRefusedError(code)) << code;
    }
#else
    for (const SystemError code : {EACCES, EPERM, EROFS}) {
        EXPECT_TRUE(isWriteRefusedError(static_cast<SystemError>(code))) << code;
    }
    // A full disk or an I/O error also stops a write, but neither is a refusal, so both must stay
    // outside this group.
    for (const SystemError code : {0, ENOENT, ENOSPC, EIO}) {
        EXPECT_FALSE(isWriteRefusedError(static_cast<SystemError>(code))) << code;
    }
#endif
}

// --- readFile ----------------------------------------------------------------------------------

TEST(FileSystemReadFile, ReadsAWholeFileWithinItsBound) {
    TemporaryFolder folder;
    Bytes content(3000);
    for (std::size_t i = 0; i < content.size(); ++i) {
        // The i / 256 term shifts each run of 256 bytes by one, so the pattern does not simply
        // repeat: index 0 gives 0, while index 256 gives 1792 + 1, which is 1 as a byte.
        content[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    writeFileBytes(folder / "data.bin", content);
    const auto path = extended(folder / "data.bin");

    // Sharing governs what other openers may do at the same time, so each mode must return the
    // same bytes. The bound equals the file size and still passes; one byte less, below, gives
    // TooLarge.
    for (const FileSharing sharing :
         {FileSharing::Read, FileSharing::ReadWrite, FileSharing::ReadWriteDelete}) {
        const ReadFileResult read = files().readFile(path, sharing, 3000);
        EXPECT_EQ(read.outcome, ReadOutcome::Read);
        EXPECT_EQ(read.bytes, content);
    }
    EXPECT_EQ(files().readFile(path, FileSharing::ReadWrite, 2999).outcome, ReadOutcome::TooLarge);

    writeFileBytes(folder / "empty.bin", {});
    const ReadFileResult empty =
        files().readFile(extended(folder / "empty.bin"), FileSharing::ReadWrite, 0);
    // No bytes is a valid result for an empty file, so success has to be read from the outcome and
    // not from the size of the content.
    EXPECT_EQ(empty.outcome, ReadOutcome::Read);
    EXPECT_TRUE(empty.bytes.empty());
}

TEST(FileSystemReadFile, OpensNoFolderNoMissingFileAndNoLink) {
    TemporaryFolder folder;
    fs::create_directory(folder / "sub");
    EXPECT_EQ(files().readFile(extended(folder / "sub"), FileSharing::ReadWrite, 100).outcome,
              ReadOutcome::CannotOpen);
    const ReadFileResult missing =
        files().readFile(extended(folder / "missing.bin"), FileSharing::ReadWrite, 100);
    // Unlike readWholeFileWith, this call has no separate outcome for a missing file. Callers tell
    // absence by passing the error to isNotFoundError.
    EXPECT_EQ(missing.outcome, ReadOutcome::CannotOpen);
    EXPECT_TRUE(isNotFoundError(missing.error)) << missing.error;

    writeFileBytes(folder / "target.bin", Bytes(5, 1));
    if (!makeSymlink(folder / "target.bin", folder / "link.bin")) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    const ReadFileResult link =
        files().readFile(extended(folder / "link.bin"), FileSharing::ReadWrite, 100);
    EXPECT_EQ(link.outcome, ReadOutcome::CannotOpen) << "a link is not read through";
    EXPECT_NE(link.error, 0u);
}

// --- creating, moving, removing ----------------------------------------------------------------

TEST(FileSystemCreateFolders, CreatesEveryMissingFolder) {
    TemporaryFolder folder;
    const auto deep = folder / "a" / "b" / "c";
    EXPECT_EQ(files().createFolders(absolutePath(deep)), 0u);
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(files().createFolders(absolutePath(deep)), 0u) << "an existing folder is fine";

    writeFileBytes(folder / "file", Bytes{1});
    // A file in the way fails both as a parent and as the last folder itself; only an existing
    // folder counts as already done.
    EXPECT_NE(files().createFolders(absolutePath(folder / "file" / "below")), 0u);
    EXPECT_NE(files().createFolders(absolutePath(folder / "file")), 0u);
}

TEST(FileSystemMoveWithoutReplacing, MovesOnlyWhereNothingStands) {
    TemporaryFolder folder;
    writeFileBytes(folder / "a.bin", Bytes{'a'});
    writeFileBytes(folder / "b.bin", Bytes{'b'});

    // A plain POSIX rename silently replaces an existing file, so keeping both files takes more
    // than that call.
    EXPECT_NE(files().moveWithoutReplacing(extended(folder / "a.bin"), extended(folder / "b.bin")),
              0u);
    EXPECT_EQ(readFileBytes(folder / "a.bin"), Bytes{'a'}) << "both files stay as they were";
    EXPECT_EQ(readFileBytes(folder / "b.bin"), Bytes{'b'});

    EXPECT_EQ(files().moveWithoutReplacing(extended(folder / "a.bin"), extended(folder / "c.bin")),
              0u);
    EXPECT_FALSE(fs::exists(folder / "a.bin"));
    EXPECT_EQ(readFileBytes(folder / "c.bin"), Bytes{'a'});

    // The move just before took a.bin away, so the source is missing now. This step depends on
    // that order.
    const SystemError missing =
        files().moveWithoutReplacing(extended(folder / "a.bin"), extended(folder / "d.bin"));
    EXPECT_TRUE(isNotFoundError(missing)) << missing;
}

TEST(FileSystemRemoveFile, RemovesAFileOrALinkAndReportsAMissingOne) {
    TemporaryFolder folder;
    writeFileBytes(folder / "gone.bin", Bytes{1});
    EXPECT_EQ(files().removeFile(extended(folder / "gone.bin")), 0u);
    EXPECT_FALSE(fs::exists(folder / "gone.bin"));
    // Removing a file that is already gone is reported, not treated as done; a caller that does
    // not mind must check the code for not found.
    EXPECT_TRUE(isNotFoundError(files().removeFile(extended(folder / "gone.bin"))));

    writeFileBytes(folder / "target.bin", Bytes{2});
    if (!makeSymlink(folder / "target.bin", folder / "link.bin")) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    EXPECT_EQ(files().removeFile(extended(folder / "link.bin")), 0u);
    EXPECT_EQ(readFileBytes(folder / "target.bin"), Bytes{2});
}

TEST(FileSystemWrite, WritesAndMovesThroughTheSameCallsAsTheFreeFunctions) {
    TemporaryFolder folder;
    const Bytes content = {'s', 'a', 'v', 'e'};
    EXPECT_EQ(files().writeNewFile(extended(folder / "x.tmp"), content).outcome,
              WriteOutcome::Written);
    // The old file is put in place only after x.tmp is written, and the move then has to replace
    // it. The new content is complete under its temporary name before x.bin changes.
    writeFileBytes(folder / "x.bin", Bytes{'o', 'l', 'd'});
    EXPECT_EQ(files().moveReplacing(extended(folder / "x.tmp"), extended(folder / "x.bin")), 0u);
    EXPECT_EQ(readFileBytes(folder / "x.bin"), content);
    EXPECT_FALSE(fs::exists(folder / "x.tmp"));
}

// --- listFolder --------------------------------------------------------------------------------

TEST(FileSystemListFolder, ListsEntriesByNameWithTheirKinds) {
    TemporaryFolder folder;
    // Created out of name order, so the sorted result must come from listFolder, as the order in
    // which a system lists a folder is not fixed.
    writeFileBytes(folder / "b.bin", Bytes(3, 0));
    writeFileBytes(folder / "a.bin", Bytes(12, 0));
    fs::create_directory(folder / "c-folder");

    const FolderListing listing = files().listFolder(extended(folder.path()));
    EXPECT_EQ(listing.error, 0u);
    // Exactly three entries also means that the "." and ".." names are left out. The indexing
    // below needs the full count.
    ASSERT_EQ(listing.entries.size(), 3u);
    EXPECT_EQ(listing.entries[0].name, fs::path("a.bin"));
    EXPECT_EQ(listing.entries[0].kind, PathKind::File);
    EXPECT_EQ(listing.entries[0].size, 12u);
    EXPECT_EQ(listing.entries[1].name, fs::path("b.bin"));
    EXPECT_EQ(listing.entries[1].size, 3u);
    EXPECT_EQ(listing.entries[2].name, fs::path("c-folder"));
    EXPECT_EQ(listing.entries[2].kind, PathKind::Folder);

    fs::create_directory(folder / "empty");
    const FolderListing empty = files().listFolder(extended(folder / "empty"));
    EXPECT_EQ(empty.error, 0u);
    EXPECT_TRUE(empty.entries.empty());

    // An empty folder and a missing one may both list nothing; the error code is what separates
    // them.
    const FolderListing missing = files().listFolder(extended(folder / "missing"));
    EXPECT_TRUE(isNotFoundError(missing.error)) << missing.error;

    if (!makeSymlink(folder / "a.bin", folder / "d-link")) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    const FolderListing withLink = files().listFolder(extended(folder.path()));
    // The earlier steps added "empty" and "d-link", so the order is now a.bin, b.bin, c-folder,
    // d-link, empty, which puts the link at index 3.
    ASSERT_EQ(withLink.entries.size(), 5u);
    EXPECT_EQ(withLink.entries[3].name, fs::path("d-link"));
    EXPECT_TRUE(withLink.entries[3].isLink);
    EXPECT_FALSE(withLink.entries[0].isLink);
}

}  // namespace
}  // namespace tvn::platform
