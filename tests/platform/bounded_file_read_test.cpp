/*
 * Runs readBoundedFile on real files in a temporary folder. The size bound is inclusive, a missing
 * file or missing parent folder gives NotFound, and a path that exists but is no readable file
 * gives Failed with a nonzero system code.
 */
#include "platform/bounded_file_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/temporary_folder.h"

namespace tvn::platform {
namespace {

namespace fs = std::filesystem;
using fixtures::TemporaryFolder;

TEST(ReadBoundedFile, ReadsUpToTheBound) {
    TemporaryFolder folder;
    // Binary mode keeps the line ending as written on every platform, so the file is 5 bytes long:
    // bound 5 reads it and bound 4 gives TooLarge.
    std::ofstream(folder / "small.ini", std::ios::binary) << "abc\r\n";
    const BoundedRead read = readBoundedFile(folder / "small.ini", 5);
    EXPECT_EQ(read.outcome, BoundedReadOutcome::Read);
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "abc\r\n");
    EXPECT_EQ(readBoundedFile(folder / "small.ini", 4).outcome, BoundedReadOutcome::TooLarge);
}

TEST(ReadBoundedFile, TellsAMissingFileFromOneItCannotRead) {
    TemporaryFolder folder;
    EXPECT_EQ(readBoundedFile(folder / "missing.ini", 100).outcome, BoundedReadOutcome::NotFound);
    EXPECT_EQ(readBoundedFile(folder / "missing" / "x.ini", 100).outcome,
              BoundedReadOutcome::NotFound)
        << "a missing folder on the path";
    fs::create_directory(folder / "folder.ini");
    const BoundedRead read = readBoundedFile(folder / "folder.ini", 100);
    EXPECT_EQ(read.outcome, BoundedReadOutcome::Failed);
    EXPECT_NE(read.error, 0u);
}

}  // namespace
}  // namespace tvn::platform
