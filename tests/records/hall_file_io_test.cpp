/*
 * Checks how a Hall file is read within a size bound and how it is replaced through a ".tmp" file
 * beside it. Plain runs use the system file system in a temporary folder. Most failures come from
 * a FaultInjectingFileSystem wrapped around it, which is armed before the call under test, so that
 * each case knows which step must be named in the HallIoError. After a failed publish the folder
 * itself is inspected, because what is left on disk matters as much as the message.
 */
#include "records/hall/hall_file_io.h"

#include <gtest/gtest.h>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/system_error_name.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "platform/paths.h"
#include "records/hall/hall_errors.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using archive_detail::HallIoError;
using fixtures::FaultInjectingFileSystem;
using fixtures::FileCall;
using Bytes = std::vector<std::uint8_t>;

// The contents differ in length as well as in bytes, so a partly replaced file equals neither of
// them.
const Bytes kOld{1, 2, 3};
const Bytes kNew{4, 5, 6, 7};

std::string ioErrorOf(const std::function<void()>& call) {
    return fixtures::thrownMessage<HallIoError>(call);
}

// The number comes from the platform because a refused link, unlike the injected errors 5 and 112,
// has no code chosen by the test. TVN_SYSTEM_ERROR_NAME has to be a string literal, since it is
// joined to its neighbours at compile time.
std::string linkRefused(const char* step) {
    return std::string(step) + " (" TVN_SYSTEM_ERROR_NAME " " +
           std::to_string(platform::linkRefusedError()) + ")";
}

TEST(ReadBoundedHallFile, ReadsAWholeFileOrNothing) {
    fixtures::TemporaryFolder root;
    fixtures::writeFileBytes(root / "index.tvn-hall", kNew);
    // The bound is inclusive: these 4 bytes pass a bound of 4, and the bound of 3 further down
    // throws.
    EXPECT_EQ(readBoundedHallFile(platform::systemFileSystem(), root / "index.tvn-hall", 4), kNew);
    // Absence is an empty optional and not an exception, so a caller can tell "no file" from a
    // read that failed.
    EXPECT_EQ(readBoundedHallFile(platform::systemFileSystem(), root / "missing", 4), std::nullopt);
    EXPECT_EQ(readBoundedHallFile(platform::systemFileSystem(), root / "no" / "file", 4),
              std::nullopt)
        << "a missing folder on the way is as absent";
    // An oversized file gives no shortened result, and its error is a std::length_error, not a
    // HallIoError.
    EXPECT_EQ(fixtures::thrownMessage<std::length_error>([&] {
                  readBoundedHallFile(platform::systemFileSystem(), root / "index.tvn-hall", 3);
              }),
              "Shared Hall file exceeds its bound");
}

TEST(ReadBoundedHallFile, OtherFailuresAreIoErrorsOfTheirStep) {
    fixtures::TemporaryFolder root;
    const fs::path path = root / "index.tvn-hall";
    fixtures::writeFileBytes(path, kNew);
    {
        FaultInjectingFileSystem denied(platform::systemFileSystem());
        denied.failCall(FileCall::ReadFile, 1, 5);
        EXPECT_EQ(ioErrorOf([&] { readBoundedHallFile(denied, path, 100); }),
                  "Cannot read shared Hall (" TVN_SYSTEM_ERROR_NAME " 5)");
    }
    {
        FaultInjectingFileSystem denied(platform::systemFileSystem());
        // A failed status query carries the same message as a failed read, and the count of 0
        // below shows that the read is then not attempted.
        denied.failCall(FileCall::Status, 1, 5);
        EXPECT_EQ(ioErrorOf([&] { readBoundedHallFile(denied, path, 100); }),
                  "Cannot read shared Hall (" TVN_SYSTEM_ERROR_NAME " 5)");
        EXPECT_EQ(denied.calls(FileCall::ReadFile), 0u);
    }
    {
        FaultInjectingFileSystem linked(platform::systemFileSystem());
        // The link is registered in extended-length form; the refusal expected below depends on
        // this entry matching the path the reader asks about.
        linked.reportAsLink(platform::toExtendedLengthPath(path));
        EXPECT_EQ(ioErrorOf([&] { readBoundedHallFile(linked, path, 100); }),
                  linkRefused("Cannot read shared Hall"));
        EXPECT_EQ(linked.calls(FileCall::ReadFile), 0u) << "a link is never read through";
    }
    fs::create_directories(root / "folder");
    // The error number for reading a folder is the system's own, so only the text before it is
    // compared.
    EXPECT_TRUE(ioErrorOf([&] {
                    readBoundedHallFile(platform::systemFileSystem(), root / "folder", 100);
                }).starts_with("Cannot read shared Hall (" TVN_SYSTEM_ERROR_NAME " "));
}

TEST(PublishHallFile, ReplacesTheTargetAndLeavesNoTemporary) {
    fixtures::TemporaryFolder root;
    const fs::path path = root / "index.tvn-hall";
    fixtures::writeFileBytes(path, kOld);
    // At 99 bytes the stale temporary is longer than kNew, so writing over it without truncation
    // would leave 0xEE bytes behind. The path is copied first because += changes its operand; it
    // appends to the file name without a separator.
    fixtures::writeFileBytes(fs::path(path) += ".tmp", Bytes(99, 0xEE));
    publishHallFile(platform::systemFileSystem(), path, kNew);
    EXPECT_EQ(fixtures::readFileBytes(path), kNew);
    EXPECT_FALSE(fs::exists(fs::path(path) += ".tmp")) << "a stale temporary was replaced";
}

struct PublishFailure {
    const char* name;
    std::function<void(FaultInjectingFileSystem&, const fs::path& target)> arrange;
    std::string message;
    // True where the failure comes after the temporary was created: a failed publish does not
    // remove it.
    bool temporaryLeft;
};

class PublishHallFileFailure : public testing::TestWithParam<PublishFailure> {};

TEST_P(PublishHallFileFailure, KeepsTheTargetAndReportsItsStep) {
    fixtures::TemporaryFolder root;
    const fs::path path = root / "ghosts" / "0123.tvn-hghost";
    // The folder must exist beforehand, since publishing creates none and would otherwise fail
    // before the step under test.
    fs::create_directories(path.parent_path());
    fixtures::writeFileBytes(path, kOld);
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    GetParam().arrange(fileSystem, path);
    EXPECT_EQ(ioErrorOf([&] { publishHallFile(fileSystem, path, kNew); }), GetParam().message);
    EXPECT_EQ(fixtures::readFileBytes(path), kOld) << "the target is untouched";
    EXPECT_EQ(fs::exists(fs::path(path) += ".tmp"), GetParam().temporaryLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PublishHallFileFailure,
    testing::Values(
        PublishFailure{"CreateTemporary",
                       [](FaultInjectingFileSystem& files, const fs::path&) {
                           files.failCall(FileCall::WriteNewFile, 1, 5);
                       },
                       "Cannot create shared Hall temporary (" TVN_SYSTEM_ERROR_NAME " 5)", false},
        PublishFailure{
            "TornWrite",
            [](FaultInjectingFileSystem& files, const fs::path&) { files.tearWrite(1, 112); },
            "Cannot flush shared Hall temporary (" TVN_SYSTEM_ERROR_NAME " 112)", true},
        PublishFailure{"Move",
                       [](FaultInjectingFileSystem& files, const fs::path&) {
                           // The move is the last step, so by now the temporary is written and
                           // stays, while the target still holds the old bytes.
                           files.failCall(FileCall::MoveReplacing, 1, 5);
                       },
                       "Cannot publish shared Hall (" TVN_SYSTEM_ERROR_NAME " 5)", true},
        PublishFailure{"LinkAtTheTarget",
                       [](FaultInjectingFileSystem& files, const fs::path& target) {
                           // This has the message of the failed move but leaves no temporary,
                           // which tells the two cases apart.
                           files.reportAsLink(platform::toExtendedLengthPath(target));
                       },
                       linkRefused("Cannot publish shared Hall"), false},
        PublishFailure{"LinkAtTheTemporary",
                       [](FaultInjectingFileSystem& files, const fs::path& target) {
                           files.reportAsLink(
                               platform::toExtendedLengthPath(fs::path(target) += ".tmp"));
                       },
                       linkRefused("Cannot create shared Hall temporary"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PublishHallFile, NeedsItsFolderAndCreatesNone) {
    fixtures::TemporaryFolder root;
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    EXPECT_TRUE(ioErrorOf([&] {
                    publishHallFile(fileSystem, root / "ghosts" / "x", kNew);
                }).starts_with("Cannot create shared Hall temporary (" TVN_SYSTEM_ERROR_NAME " "));
    // Making the folder is the caller's task, and not even an attempt at it is accepted here.
    EXPECT_EQ(fileSystem.calls(FileCall::CreateFolders), 0u);
    EXPECT_FALSE(fs::exists(root / "ghosts"));
}

TEST(PublishHallFile, ARealLinkIsReplacedNeverWrittenThrough) {
    fixtures::TemporaryFolder root;
    fixtures::writeFileBytes(root / "elsewhere", kOld);
    // With an error code the call does not throw, so a system that forbids symbolic links skips
    // the test.
    std::error_code error;
    fs::create_symlink(root / "elsewhere", root / "index.tvn-hall", error);
    if (error) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    EXPECT_EQ(ioErrorOf([&] {
                  publishHallFile(platform::systemFileSystem(), root / "index.tvn-hall", kNew);
              }),
              linkRefused("Cannot publish shared Hall"));
    // symlink_status looks at the link itself; a plain status would follow it to "elsewhere".
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root / "index.tvn-hall")));
    EXPECT_EQ(fixtures::readFileBytes(root / "elsewhere"), kOld);
}

}  // namespace
}  // namespace tvn::runtime
