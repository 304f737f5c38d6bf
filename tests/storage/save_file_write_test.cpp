/*
 * Checks that writeSaveFileAtomically either puts the complete new bytes in place or leaves the
 * old file as it was. It writes to a name ending in .tmp and then moves that file over the target,
 * so the tests look at three things after a call: the target, the temporary file and the failure
 * text. Failures are injected step by step first and then provoked on the real file system.
 */
#include "storage/save_file_write.h"

#include <gtest/gtest.h>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/system_error_name.h"
#include "fixtures/temporary_folder.h"
#include "platform/error_text.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using fixtures::FileCall;
using fixtures::readFileBytes;
using fixtures::TemporaryFolder;
using fixtures::writeFileBytes;
using Bytes = std::vector<std::uint8_t>;

const Bytes kOld = {'o', 'l', 'd'};
const Bytes kNew = {'n', 'e', 'w', ' ', 's', 'a', 'v', 'e'};

TEST(WriteSaveFileAtomically, CreatesTheFoldersAndReplacesTheOldFile) {
    TemporaryFolder folder;
    const auto path = folder / "careers" / "Ann-0123abcd" / "career.tvn-career";
    std::string failure = "untouched";
    ASSERT_TRUE(writeSaveFileAtomically(platform::systemFileSystem(), path, kOld, failure));
    EXPECT_EQ(failure, "untouched") << "success sets no text";
    EXPECT_EQ(readFileBytes(path), kOld);

    // The 100 leftover bytes are longer than the 8 of the new save, so a write that reused the
    // file without emptying it would leave a visible tail. The path is copied first because +=
    // changes its left side.
    writeFileBytes(fs::path(path) += ".tmp", Bytes(100, 0xEE));  // left by an earlier crash
    ASSERT_TRUE(writeSaveFileAtomically(platform::systemFileSystem(), path, kNew, failure));
    EXPECT_EQ(readFileBytes(path), kNew);
    EXPECT_FALSE(fs::exists(fs::path(path) += ".tmp"));
}

// Each failing step: the text for the player, the old file as it was and no ".tmp" file left.
struct FailureCase {
    const char* name;
    FileCall call;
    // Chooses a write that breaks off partway over a call that fails outright. The call member is
    // then not used to inject the fault, but it still selects the form of the expected text.
    bool tear;
    platform::SystemError error;
    const char* prefix;
};

class WriteSaveFileFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WriteSaveFileFailure, ReportsTheStepAndKeepsTheOldFile) {
    const FailureCase& c = GetParam();
    TemporaryFolder folder;
    const auto path = folder / "ghost.tvn-ghost";
    writeFileBytes(path, kOld);
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    if (c.tear) {
        fileSystem.tearWrite(1, c.error);
    } else {
        fileSystem.failCall(c.call, 1, c.error);
    }
    std::string failure;
    EXPECT_FALSE(writeSaveFileAtomically(fileSystem, path, kNew, failure));
    // A failed folder is reported with the system's description of the error, the other steps with
    // its number.
    const std::string expected = c.call == FileCall::CreateFolders
                                     ? c.prefix + platform::systemErrorDescription(c.error)
                                     : platform::withSystemErrorCode(c.prefix, c.error);
    EXPECT_EQ(failure, expected);
    EXPECT_EQ(readFileBytes(path), kOld);
    EXPECT_FALSE(fs::exists(fs::path(path) += ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WriteSaveFileFailure,
    testing::Values(
        FailureCase{"Folder", FileCall::CreateFolders, false, 5, "Cannot create save folder: "},
        FailureCase{"CreateTemporary", FileCall::WriteNewFile, false, 5, "Cannot write save"},
        FailureCase{"WriteCutShort", FileCall::WriteNewFile, true, 112, "Cannot commit save"},
        FailureCase{"Move", FileCall::MoveReplacing, false, 32, "Cannot commit save"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(WriteSaveFileAtomically, RealFailuresOfTheSystemAreReported) {
    TemporaryFolder folder;
    writeFileBytes(folder / "file", kOld);
    std::string failure;
    // A regular file stands where a parent folder is needed, so creating the folders fails without
    // any injected fault.
    EXPECT_FALSE(writeSaveFileAtomically(platform::systemFileSystem(), folder / "file" / "x" / "y",
                                         kNew, failure));
    EXPECT_TRUE(failure.starts_with("Cannot create save folder: ")) << failure;
    EXPECT_GT(failure.size(), std::string("Cannot create save folder: ").size());

    // A folder where the file should be: the ".tmp" file is written, the move over it fails.
    fs::create_directories(folder / "taken" / "inside");
    EXPECT_FALSE(
        writeSaveFileAtomically(platform::systemFileSystem(), folder / "taken", kNew, failure));
    EXPECT_TRUE(failure.starts_with("Cannot commit save (" TVN_SYSTEM_ERROR_NAME " ")) << failure;
    // A 0 would mean that the error number was lost before the text was built, for instance to the
    // removal of the temporary file.
    EXPECT_NE(failure, "Cannot commit save (" TVN_SYSTEM_ERROR_NAME " 0)");
    EXPECT_TRUE(fs::is_directory(folder / "taken" / "inside"));
    EXPECT_FALSE(fs::exists(folder / "taken.tmp"));
}

}  // namespace
}  // namespace tvn::runtime
