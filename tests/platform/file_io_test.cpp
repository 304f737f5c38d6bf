/*
 * Exercises the file functions on real files in a fresh temporary folder for each test. Content is
 * put in place with fixture helpers, passed through the function under test, then read back by a
 * separate route, so a fault in a reader cannot hide one in a writer. Besides plain success, the
 * cases cover size bounds, missing paths, folders where a file is expected, and symbolic links,
 * which are skipped where the system cannot make them. Failures are told by an empty optional, an
 * outcome with an error code, or a bare code where 0 means success.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <system_error>

#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"

namespace tvn::platform {
namespace {

namespace fs = std::filesystem;
using fixtures::readFileText;
using fixtures::TemporaryFolder;
using fixtures::writeFileText;

using Bytes = std::vector<std::uint8_t>;

// Converts char by char to uint8_t, so that bytes above 127 compare equal to what the readers
// return.
Bytes bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Symbolic links need a privilege on Windows, and the cross build's library cannot make them;
// the cases that need one are skipped where they cannot be made.
bool makeFileSymlink(const fs::path& target, const fs::path& link) {
    std::error_code error;
    fs::create_symlink(target, link, error);
    // Looks at the disk as well as the error code, so a library that reports success without
    // making a link still leads to a skip.
    return !error && fs::is_symlink(link);
}

// A byte pattern with no repeats over short spans, so a misplaced chunk shows.
std::string patternText(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // 31 is odd, so 256 neighbouring indexes within a block give 256 different bytes. Adding i
        // / 256 shifts each block by one: index 0 gives 0, while index 256 gives 7936 + 1, which
        // is 1 after the mask. Blocks swapped at a 256-byte boundary therefore show as well.
        text[i] = static_cast<char>((i * 31 + i / 256) & 0xFF);
    }
    return text;
}

// --- InputFile and readWholeFile -----------------------------------------------------------

TEST(InputFile, ReadsInPiecesAndRefusesToReadPastTheEnd) {
    TemporaryFolder folder;
    const std::string text = patternText(1000);
    writeFileText(folder / "data.bin", text);

    auto file = InputFile::open(folder / "data.bin");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->size(), 1000u);

    // A moved-to object owns the handle and reads on from the same position.
    Bytes head(600);
    // The 600 bytes read here and the 400 read after the move add up to the whole file, so the
    // joined text matches only if the position moved along with the handle.
    ASSERT_TRUE(file->readExact(head));
    InputFile moved = std::move(*file);
    Bytes tail(400);
    ASSERT_TRUE(moved.readExact(tail));
    EXPECT_EQ(std::string(head.begin(), head.end()) + std::string(tail.begin(), tail.end()), text);

    Bytes more(1);
    // At the end of the file even a single byte is a failure, not a successful read of nothing.
    EXPECT_FALSE(moved.readExact(more)) << "the file has ended";
}

TEST(InputFile, ShortFileFailsAnExactRead) {
    TemporaryFolder folder;
    writeFileText(folder / "short.bin", "abc");
    auto file = InputFile::open(folder / "short.bin");
    ASSERT_TRUE(file.has_value());
    // One byte more than the file holds: a partial read of 3 bytes must count as failure, since
    // the caller could not tell which part of the buffer was filled.
    Bytes buffer(4);
    EXPECT_FALSE(file->readExact(buffer));
}

TEST(InputFile, MoveAssignmentReleasesTheOldFile) {
    TemporaryFolder folder;
    writeFileText(folder / "first.bin", "first");
    writeFileText(folder / "second.bin", "second");
    auto first = InputFile::open(folder / "first.bin");
    auto second = InputFile::open(folder / "second.bin");
    ASSERT_TRUE(first && second);
    *first = std::move(*second);
    // The size tells the two files apart: "second" has 6 bytes and "first" has 5, so the
    // assignment brought the size over too.
    EXPECT_EQ(first->size(), 6u);
    // The first file's handle is closed, so nothing keeps it from being deleted and recreated.
    first.reset();
    // This optional still holds the moved-from object, so the reset also covers destroying an
    // InputFile whose handle has gone elsewhere.
    second.reset();
    EXPECT_TRUE(fs::remove(folder / "first.bin"));
}

TEST(InputFile, OpensNoFolderAndNoMissingFile) {
    TemporaryFolder folder;
    fs::create_directory(folder / "sub");
    // On POSIX systems a plain read-only open of a folder succeeds, so refusing one takes more
    // than checking that the open worked.
    EXPECT_FALSE(InputFile::open(folder / "sub").has_value());
    EXPECT_FALSE(InputFile::open(folder / "missing.bin").has_value());
}

TEST(ReadWholeFile, HonoursTheSizeBound) {
    TemporaryFolder folder;
    const std::string text = patternText(100);
    writeFileText(folder / "data.bin", text);
    writeFileText(folder / "empty.bin", "");

    EXPECT_EQ(readWholeFile(folder / "data.bin", 100), bytesOf(text)) << "exactly at the bound";
    EXPECT_EQ(readWholeFile(folder / "data.bin", 1000), bytesOf(text)) << "below the bound";
    EXPECT_FALSE(readWholeFile(folder / "data.bin", 99).has_value()) << "one byte over";
    // The result is a present but empty vector, which differs from the missing value that stands
    // for failure.
    EXPECT_EQ(readWholeFile(folder / "empty.bin", 0), Bytes{}) << "empty file, zero bound";
}

TEST(ReadWholeFile, GivesNothingForAMissingFileOrAFolder) {
    TemporaryFolder folder;
    fs::create_directory(folder / "sub");
    EXPECT_FALSE(readWholeFile(folder / "missing.bin", 1000).has_value());
    EXPECT_FALSE(readWholeFile(folder / "sub", 1000).has_value());
    EXPECT_FALSE(readWholeFile(folder / "no-folder" / "x.bin", 1000).has_value());
}

TEST(ReadWholeFile, ReadsAFileThatAnotherHandleHoldsOpenForWriting) {
    TemporaryFolder folder;
    // Stays open until the end of the test, so the read below overlaps with it. On Windows such an
    // open succeeds only if the reader's share mode allows the writer's access.
    std::ofstream writer(folder / "busy.bin", std::ios::binary);
    writer << "in use";
    // Without the flush the text could still sit in the stream's buffer and the reader would find
    // an empty file.
    writer.flush();
    EXPECT_EQ(readWholeFile(folder / "busy.bin", 100), bytesOf("in use"));
}

// --- readWholeFileWith -----------------------------------------------------------------------

WholeFileRead readShared(const fs::path& path, std::uint64_t maxBytes,
                         FileLinks links = FileLinks::Follow) {
    // Sharing is fixed to ReadWrite and links are followed by default, so a case states only the
    // bound and, where it matters, the link handling.
    return readWholeFileWith(path, FileSharing::ReadWrite, links, maxBytes);
}

TEST(ReadWholeFileWith, ReadsUpToTheBound) {
    TemporaryFolder folder;
    writeFileText(folder / "small.ini", "abc\r\n");
    const WholeFileRead read = readShared(folder / "small.ini", 5);
    EXPECT_EQ(read.outcome, WholeReadOutcome::Read);
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "abc\r\n");
    EXPECT_EQ(readShared(folder / "small.ini", 4).outcome, WholeReadOutcome::TooLarge);
}

TEST(ReadWholeFileWith, TellsAMissingFileFromOneItCannotRead) {
    TemporaryFolder folder;
    EXPECT_EQ(readShared(folder / "missing.ini", 100).outcome, WholeReadOutcome::NotFound);
    EXPECT_EQ(readShared(folder / "missing" / "x.ini", 100).outcome, WholeReadOutcome::NotFound)
        << "a missing folder on the path";
    // The name exists but belongs to a folder, so the answer is CannotOpen with the system's code
    // and not NotFound. Callers can then treat absence as normal and this as an error.
    fs::create_directory(folder / "folder.ini");
    const WholeFileRead read = readShared(folder / "folder.ini", 100);
    EXPECT_EQ(read.outcome, WholeReadOutcome::CannotOpen);
    EXPECT_NE(read.error, 0u);
}

TEST(ReadWholeFileWith, FollowsALinkOnlyWhenAsked) {
    TemporaryFolder folder;
    writeFileText(folder / "target.bin", "target");
    if (!makeFileSymlink(folder / "target.bin", folder / "link.bin")) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    EXPECT_EQ(readShared(folder / "link.bin", 100).bytes, bytesOf("target"));
    // The same link that was just read through is now refused, so the difference comes from the
    // FileLinks argument alone.
    const WholeFileRead refused = readShared(folder / "link.bin", 100, FileLinks::Refuse);
    EXPECT_EQ(refused.outcome, WholeReadOutcome::CannotOpen) << "a link is not read through";
    EXPECT_NE(refused.error, 0u);
}

// --- writeNewFileFlushed ---------------------------------------------------------------------

TEST(WriteNewFileFlushed, CreatesAFile) {
    TemporaryFolder folder;
    const std::string text = patternText(5000);
    const WriteResult result = writeNewFileFlushed(folder / "new.bin", bytesOf(text));
    EXPECT_EQ(result.outcome, WriteOutcome::Written);
    EXPECT_EQ(result.error, 0u);
    EXPECT_EQ(readFileText(folder / "new.bin"), text);
}

TEST(WriteNewFileFlushed, CreatesAnEmptyFile) {
    TemporaryFolder folder;
    EXPECT_EQ(writeNewFileFlushed(folder / "empty.bin", {}).outcome, WriteOutcome::Written);
    // Must hold before the size is asked for, because this overload of file_size throws on a
    // missing file.
    ASSERT_TRUE(fs::exists(folder / "empty.bin"));
    EXPECT_EQ(fs::file_size(folder / "empty.bin"), 0u);
}

TEST(WriteNewFileFlushed, ReplacesALongerExistingFileWhole) {
    TemporaryFolder folder;
    // The old content has 30 bytes and the new one 5; writing in place without truncating would
    // leave 25 old bytes behind.
    writeFileText(folder / "old.bin", "a much longer previous content");
    EXPECT_EQ(writeNewFileFlushed(folder / "old.bin", bytesOf("short")).outcome,
              WriteOutcome::Written);
    EXPECT_EQ(readFileText(folder / "old.bin"), "short") << "no tail of the old content is left";
}

TEST(WriteNewFileFlushed, ReplacesASymlinkWithoutWritingThroughIt) {
    TemporaryFolder folder;
    writeFileText(folder / "target.bin", "target stays");
    if (!makeFileSymlink(folder / "target.bin", folder / "link.bin")) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    // Reading link.bin back is not enough to prove a replacement, since writing through the link
    // would give the same text there. The link check and the unchanged target settle it.
    EXPECT_EQ(writeNewFileFlushed(folder / "link.bin", bytesOf("new file")).outcome,
              WriteOutcome::Written);
    EXPECT_FALSE(fs::is_symlink(folder / "link.bin"));
    EXPECT_EQ(readFileText(folder / "link.bin"), "new file");
    EXPECT_EQ(readFileText(folder / "target.bin"), "target stays");
}

TEST(WriteNewFileFlushed, CannotCreateWhereNoFileCanBe) {
    TemporaryFolder folder;
    fs::create_directory(folder / "sub");
    // Shows that a folder in the way is neither removed nor emptied to make room for the new file.
    writeFileText(folder / "sub" / "inside.bin", "kept");

    const WriteResult onFolder = writeNewFileFlushed(folder / "sub", bytesOf("x"));
    EXPECT_EQ(onFolder.outcome, WriteOutcome::CannotCreate);
    EXPECT_NE(onFolder.error, 0u);
    EXPECT_TRUE(fs::is_directory(folder / "sub"));
    EXPECT_EQ(readFileText(folder / "sub" / "inside.bin"), "kept");

    // The parent folder is not created on demand; the caller has to make it first.
    const WriteResult noParent = writeNewFileFlushed(folder / "missing" / "x.bin", bytesOf("x"));
    EXPECT_EQ(noParent.outcome, WriteOutcome::CannotCreate);
    EXPECT_NE(noParent.error, 0u);
}

// --- replaceFileWriteThrough and removeFileQuietly ------------------------------------------

TEST(ReplaceFileWriteThrough, MovesOverAnExistingTarget) {
    TemporaryFolder folder;
    writeFileText(folder / "save.tmp", "new content");
    // Longer than the new content, so a target that was overwritten in place and not replaced
    // would keep a visible tail.
    writeFileText(folder / "save.bin", "old content that is longer");
    EXPECT_EQ(replaceFileWriteThrough(folder / "save.tmp", folder / "save.bin"), 0u);
    EXPECT_EQ(readFileText(folder / "save.bin"), "new content");
    EXPECT_FALSE(fs::exists(folder / "save.tmp"));
}

TEST(ReplaceFileWriteThrough, MovesWhenNoTargetExists) {
    TemporaryFolder folder;
    writeFileText(folder / "save.tmp", "first save");
    EXPECT_EQ(replaceFileWriteThrough(folder / "save.tmp", folder / "save.bin"), 0u);
    EXPECT_EQ(readFileText(folder / "save.bin"), "first save");
    EXPECT_FALSE(fs::exists(folder / "save.tmp"));
}

// A failed move must not cost the caller the existing target, which may be the only good copy.
TEST(ReplaceFileWriteThrough, ReportsAMissingSourceAndLeavesTheTarget) {
    TemporaryFolder folder;
    writeFileText(folder / "save.bin", "kept");
    // 2 is ERROR_FILE_NOT_FOUND on Windows and ENOENT on POSIX systems.
    EXPECT_EQ(replaceFileWriteThrough(folder / "missing.tmp", folder / "save.bin"), 2u);
    EXPECT_EQ(readFileText(folder / "save.bin"), "kept");
}

TEST(RemoveFileQuietly, RemovesAFileAndIgnoresAMissingOne) {
    TemporaryFolder folder;
    writeFileText(folder / "gone.bin", "x");
    removeFileQuietly(folder / "gone.bin");
    EXPECT_FALSE(fs::exists(folder / "gone.bin"));
    // Nothing is left to compare from here on: the two calls pass by returning without an
    // exception, first for a missing file, then for a missing parent folder.
    removeFileQuietly(folder / "gone.bin");
    removeFileQuietly(folder / "missing" / "gone.bin");
}

TEST(RemoveFileQuietly, RemovesALinkNotItsTarget) {
    TemporaryFolder folder;
    writeFileText(folder / "target.bin", "target stays");
    if (!makeFileSymlink(folder / "target.bin", folder / "link.bin")) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    removeFileQuietly(folder / "link.bin");
    // is_symlink examines the name itself and is false for a missing path, so this holds once the
    // link is gone.
    EXPECT_FALSE(fs::is_symlink(folder / "link.bin"));
    EXPECT_EQ(readFileText(folder / "target.bin"), "target stays");
}

// --- fileIdentity ----------------------------------------------------------------------------

TEST(FileIdentity, HardLinkedNamesShareOneIdentity) {
    TemporaryFolder folder;
    writeFileText(folder / "a.bin", "one file");
    // A hard link is a second name for the same file, so both lookups must end at one identity
    // although the paths differ.
    fs::create_hard_link(folder / "a.bin", folder / "b.bin");
    const auto a = fileIdentity(folder / "a.bin");
    const auto b = fileIdentity(folder / "b.bin");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(fileIdentity(folder / "a.bin"), a) << "stable across calls";
}

TEST(FileIdentity, SymlinkIsFollowedToItsTarget) {
    TemporaryFolder folder;
    writeFileText(folder / "target.bin", "one file");
    if (!makeFileSymlink(folder / "target.bin", folder / "link.bin")) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    const auto target = fileIdentity(folder / "target.bin");
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(fileIdentity(folder / "link.bin"), target);
}

TEST(FileIdentity, TwoFilesDifferOnOneVolume) {
    TemporaryFolder folder;
    writeFileText(folder / "a.bin", "same content");
    // The content is the same on purpose: identity must come from the file and not from its bytes.
    writeFileText(folder / "b.bin", "same content");
    const auto a = fileIdentity(folder / "a.bin");
    const auto b = fileIdentity(folder / "b.bin");
    ASSERT_TRUE(a && b);
    // Both files lie in one folder and so share a volume, which leaves the index alone to tell
    // them apart. Comparing identities therefore needs both fields.
    EXPECT_EQ(a->volume, b->volume);
    EXPECT_NE(a->index, b->index);
}

TEST(FileIdentity, FolderHasOneAndMissingFileHasNone) {
    TemporaryFolder folder;
    writeFileText(folder / "a.bin", "x");
    // On Windows a folder opens only with FILE_FLAG_BACKUP_SEMANTICS, so a plain file open would
    // give no identity here.
    const auto self = fileIdentity(folder.path());
    ASSERT_TRUE(self.has_value()) << "folders open too";
    EXPECT_NE(self, fileIdentity(folder / "a.bin"));
    // Another spelling of the same folder gives the same identity, so callers can use it where
    // comparing path text would fail.
    EXPECT_EQ(fileIdentity(folder.path() / "."), self);
    EXPECT_FALSE(fileIdentity(folder / "missing.bin").has_value());
    EXPECT_FALSE(fileIdentity(folder / "missing" / "x.bin").has_value());
}

}  // namespace
}  // namespace tvn::platform
