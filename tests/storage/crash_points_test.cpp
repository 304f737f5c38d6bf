// A save interrupted at any point: for every starting state of a saved file's generations and
// every mutating call of the atomic write, the process "dies" at that call; reading with recovery
// afterwards must give what it gave before the write or the new file, never anything else and
// never an older generation.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "saved_file_test_support.h"
#include "storage/generation_files.h"
#include "storage/save_file_write.h"
#include "storage/saved_file_envelope.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using testing_support::Bytes;
using testing_support::testPayloadReaders;
using testing_support::testSavedFile;
using testing_support::withEnvelopeVersion;

enum class Content { None, Valid, Damaged, Unsupported };

const char* nameOf(Content content) {
    switch (content) {
        case Content::None:
            return "none";
        case Content::Valid:
            return "valid";
        case Content::Damaged:
            return "damaged";
        case Content::Unsupported:
            return "unsupported";
    }
    return "?";
}

struct StartingState {
    bool folderExists = true;
    Content generations[3] = {};  // main, ".bak1", ".bak2"
    bool staleTemporary = false;

    std::string describe() const {
        std::string text = folderExists ? "" : "no folder, ";
        text += std::string("main ") + nameOf(generations[0]) + ", bak1 " + nameOf(generations[1]) +
                ", bak2 " + nameOf(generations[2]);
        return text + (staleTemporary ? ", stale .tmp" : "");
    }
};

// Older generations carry lower numbers, as the commit writes them.
Bytes contentBytes(Content content, std::uint32_t index) {
    const std::uint64_t number = 5 - index;
    Bytes file = testSavedFile(kCareerFileKind, number, "generation " + std::to_string(number));
    if (content == Content::Damaged) {
        file[40] ^= 0x5A;
    } else if (content == Content::Unsupported) {
        file = withEnvelopeVersion(std::move(file), 3);  // a later release's file
    }
    return file;
}

void setUp(const fs::path& folder, const fs::path& path, const StartingState& state) {
    if (!state.folderExists) {
        fs::remove_all(folder);
        return;
    }
    fs::create_directories(folder);
    for (std::uint32_t index = 0; index < 3; ++index) {
        if (state.generations[index] != Content::None) {
            fixtures::writeFileBytes(generationPath(path, index),
                                     contentBytes(state.generations[index], index));
        } else {
            fs::remove(generationPath(path, index));
        }
    }
    fs::remove(fs::path(path) += ".tmp");
    if (state.staleTemporary) {
        fixtures::writeFileBytes(fs::path(path) += ".tmp", Bytes(77, 0xEE));
    }
}

std::vector<StartingState> everyStartingState() {
    std::vector<StartingState> states;
    StartingState noFolder;
    noFolder.folderExists = false;
    states.push_back(noFolder);
    // The write only touches the folder, the ".tmp" file and the main file, so every kind of
    // main file and first backup is tried; the second backup adds one more fallback.
    const Content all[] = {Content::None, Content::Valid, Content::Damaged, Content::Unsupported};
    for (const Content main : all) {
        for (const Content bak1 : all) {
            for (const Content bak2 : {Content::None, Content::Valid}) {
                for (const bool stale : {false, true}) {
                    StartingState state;
                    state.generations[0] = main;
                    state.generations[1] = bak1;
                    state.generations[2] = bak2;
                    state.staleTemporary = stale;
                    states.push_back(state);
                }
            }
        }
    }
    return states;
}

SavedGameRead readBack(const fs::path& path) {
    return readSavedFileWithRecovery(platform::systemFileSystem(), testPayloadReaders(), path,
                                     kCareerFileKind, {});
}

TEST(SaveCrashPoints, EveryInterruptedWriteLeavesTheOldOrTheNewFile) {
    fixtures::TemporaryFolder root;
    const fs::path folder = root / "careers" / "Ann-0123abcd";
    const fs::path path = folder / "career.tvn-career";
    const Bytes newFile = testSavedFile(kCareerFileKind, 6, "generation 6");
    const SavedGameRead newRead{.state = SavedGameFileState::Valid,
                                .payload = Bytes(newFile.begin() + 32, newFile.end()),
                                .generationNumber = 6};
    std::uint32_t crashesTried = 0;

    for (const StartingState& state : everyStartingState()) {
        SCOPED_TRACE(state.describe());
        setUp(folder, path, state);
        const SavedGameRead oldRead = readBack(path);

        // An uninterrupted write, counting its mutating calls.
        FaultInjectingFileSystem counting(platform::systemFileSystem());
        std::string failure;
        ASSERT_TRUE(writeSaveFileAtomically(counting, path, newFile, failure)) << failure;
        ASSERT_EQ(readBack(path), newRead);
        const std::uint32_t mutatingCalls = counting.mutatingCalls();
        ASSERT_GE(mutatingCalls, 3u) << "folders, the .tmp file and the move at least";

        for (std::uint32_t k = 1; k <= mutatingCalls; ++k) {
            SCOPED_TRACE("crash at mutating call " + std::to_string(k));
            setUp(folder, path, state);
            FaultInjectingFileSystem crashing(platform::systemFileSystem());
            crashing.crashAtMutatingCall(k);
            EXPECT_FALSE(writeSaveFileAtomically(crashing, path, newFile, failure));
            ASSERT_TRUE(crashing.crashed());
            ++crashesTried;

            const SavedGameRead afterCrash = readBack(path);
            EXPECT_TRUE(afterCrash == oldRead || afterCrash == newRead)
                << "state " << static_cast<int>(afterCrash.state) << ", generation "
                << afterCrash.generationNumber << ", was state " << static_cast<int>(oldRead.state)
                << " generation " << oldRead.generationNumber;

            // The next start writes over a ".tmp" file the crash left behind (stale or torn);
            // without one the files are in a starting state already tried.
            if (fs::exists(fs::path(path) += ".tmp")) {
                EXPECT_TRUE(
                    writeSaveFileAtomically(platform::systemFileSystem(), path, newFile, failure))
                    << failure;
                EXPECT_EQ(readBack(path), newRead);
                EXPECT_FALSE(fs::exists(fs::path(path) += ".tmp"));
            }
        }
    }
    EXPECT_GE(crashesTried, 3u * 65u);
}

}  // namespace
}  // namespace tvn::runtime
