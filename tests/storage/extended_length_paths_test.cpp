// Every path the save code hands to the system is in the extended-length form: the reads, the
// folders, the temporary files and the moves of an atomic write, the moves that set damaged
// generations aside and the deletes of a cancelled career. Below a long player-data folder the
// plain forms fail on Windows, and then every later save of such a file would fail as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "platform/paths.h"
#include "saved_file_test_support.h"
#include "storage/career_record.h"
#include "storage/save_commit.h"
#include "storage/save_file_write.h"
#include "storage/save_store.h"
#include "storage/saved_file_envelope.h"
#include "store_test_support.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FileCall;
using testing_support::Bytes;
using RecordingFileSystem = fixtures::FaultInjectingFileSystem;  // nothing set to fail: it logs
using testing_support::testPayload;
using State = SavedGameFileState;

// The form every saved-file call must hand to the system: on Windows the extended-length
// spelling ("\\?\" in front), elsewhere an absolute, lexically normal path.
bool isExtendedLengthForm(const fs::path& path) {
#ifdef _WIN32
    return path.native().starts_with(L"\\\\?\\");
#else
    return path.is_absolute() && path == path.lexically_normal();
#endif
}

void expectEveryPathExtended(const RecordingFileSystem& fileSystem,
                             const std::vector<FileCall>& callsThatMustOccur) {
    const auto calls = fileSystem.callLog();
    for (const auto& call : calls) {
        EXPECT_TRUE(isExtendedLengthForm(call.path))
            << "call " << static_cast<int>(call.call) << " got " << call.path;
    }
    for (const FileCall expected : callsThatMustOccur) {
        EXPECT_TRUE(
            std::ranges::any_of(calls, [&](const auto& call) { return call.call == expected; }))
            << "call " << static_cast<int>(expected) << " never happened";
    }
}

// A folder whose path is longer than the 260 characters of the plain Windows forms.
fs::path longFolder(const fs::path& root) {
    fs::path folder = root;
    while (folder.native().size() < 300) {
        folder /= "a-folder-name-of-forty-characters-length";
    }
    return folder;
}

void putDamaged(const fs::path& path) {
    Bytes file = testing_support::testSavedFile(kGhostFileKind, 2, "ghost");
    file.back() ^= 1;
    const auto written =
        platform::systemFileSystem().writeNewFile(platform::toExtendedLengthPath(path), file);
    ASSERT_EQ(written.outcome, platform::WriteOutcome::Written);
}

TEST(ExtendedLengthPaths, ACommitThatPreservesAndRotates) {
    fixtures::TemporaryFolder root;
    const fs::path path = root / "pb" / "3-super.tvn-ghost";
    fs::create_directories(path.parent_path());
    fixtures::writeFileBytes(path, testing_support::testSavedFile(kGhostFileKind, 4, "ghost"));
    putDamaged(generationPath(path, 1));
    putDamaged(generationPath(path, 2));
    RecordingFileSystem fileSystem(platform::systemFileSystem());
    SaveJob job;
    job.path = path;
    job.kind = SaveJobKind::Ghost;
    job.payload = testPayload("new");
    std::string failure;
    ASSERT_TRUE(commitSaveJob(testing_support::testServices(fileSystem), job, failure, {}))
        << failure;
    expectEveryPathExtended(fileSystem, {FileCall::Status, FileCall::ReadFile,
                                         FileCall::CreateFolders, FileCall::WriteNewFile,
                                         FileCall::MoveReplacing, FileCall::MoveWithoutReplacing});
}

TEST(ExtendedLengthPaths, AFailedWriteRemovesItsTemporaryFile) {
    fixtures::TemporaryFolder root;
    fs::create_directories(root / "taken" / "inside");  // the move over a folder fails
    RecordingFileSystem fileSystem(platform::systemFileSystem());
    std::string failure;
    EXPECT_FALSE(writeSaveFileAtomically(fileSystem, root / "taken", Bytes{1}, failure));
    expectEveryPathExtended(fileSystem, {FileCall::CreateFolders, FileCall::RemoveFile});
}

TEST(ExtendedLengthPaths, TheStoreAndItsLibrary) {
    fixtures::TemporaryFolder root;
    RecordingFileSystem fileSystem(platform::systemFileSystem());
    {
        SaveStore store(testing_support::testServices(fileSystem), root.path(),
                        testing_support::testCareerValidator());
        SavedGameEntry entry = testing_support::careerEntry();
        entry.folder = store.saveCareer(entry, testing_support::checkpointBytes("x"));
        ASSERT_TRUE(store.waitUntilIdle());
        EXPECT_EQ(store.loadCareer("Ann-01234567").state, State::Valid);
        EXPECT_TRUE(store.cancelNewCareer(entry));
    }
    expectEveryPathExtended(
        fileSystem, {FileCall::ListFolder, FileCall::RemoveFile, FileCall::RemoveEmptyFolder});
}

TEST(ExtendedLengthPaths, SavesWorkBelowALongFolder) {
    fixtures::TemporaryFolder root;
    const fs::path folder = longFolder(root.path());
    const fs::path path = folder / "3-super.tvn-ghost";
    auto& system = platform::systemFileSystem();
    ASSERT_EQ(system.createFolders(platform::toExtendedLengthPath(folder)), 0u);
    putDamaged(path);
    const auto services = testing_support::testServices(system);
    for (const char* text : {"first", "second"}) {
        SaveJob job;
        job.path = path;
        job.kind = SaveJobKind::Ghost;
        job.payload = testPayload(text);
        std::string failure;
        EXPECT_TRUE(commitSaveJob(services, job, failure, {})) << failure;
    }
    const SavedGameRead read =
        readSavedFileWithRecovery(system, services.readers, path, kGhostFileKind, {});
    EXPECT_EQ(read.state, State::Valid);
    EXPECT_EQ(read.payload, testPayload("second"));
    EXPECT_EQ(readGenerationFile(system, services.readers, generationPath(path, 1), kGhostFileKind)
                  .payload,
              testPayload("first"));
}

}  // namespace
}  // namespace tvn::runtime
