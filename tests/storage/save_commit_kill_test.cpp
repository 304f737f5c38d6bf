// A process that dies at a random moment while committing: a child commits generations of one
// file in a loop and is killed outright (SIGKILL; TerminateProcess on Windows) 50 times. After
// every kill each generation reads Valid or is missing, and the read with recovery gives a
// payload the child wrote in that run, with a generation number that never goes down.
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "child_launcher.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "platform/child_process.h"
#include "platform/process_info.h"
#include "saved_file_test_support.h"
#include "storage/checkpoint_fields.h"
#include "storage/generation_files.h"
#include "storage/saved_file_envelope.h"
#include "storage/saved_game_entry.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using State = SavedGameFileState;

// The run and commit numbers of a payload "run R commit C", or none for anything else.
std::optional<std::pair<int, int>> parseChildPayload(const std::vector<std::uint8_t>& payload) {
    CheckpointCursor cursor(payload);
    const std::string text = readCheckpointText(cursor, 32);
    int run = 0;
    int commit = 0;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    if (!text.starts_with("run ")) {
        return std::nullopt;
    }
    auto parsed = std::from_chars(p + 4, end, run);
    const std::string_view middle = " commit ";
    if (parsed.ec != std::errc() || !std::string_view(parsed.ptr, end).starts_with(middle)) {
        return std::nullopt;
    }
    parsed = std::from_chars(parsed.ptr + middle.size(), end, commit);
    if (parsed.ec != std::errc() || parsed.ptr != end) {
        return std::nullopt;
    }
    return std::pair{run, commit};
}

TEST(SaveCommitKill, AKilledCommitLeavesAWrittenGeneration) {
    const fs::path program = testing_support::siblingProgram("tvn_save_commit_child");
    ASSERT_TRUE(fs::exists(program)) << program;
    fixtures::TemporaryFolder root;
    const fs::path path = root / "personal-bests" / "original" / "3-super.tvn-ghost";
    fs::create_directories(path.parent_path());
    const auto readers = testing_support::testPayloadReaders();
    std::mt19937 random(20240607);
    std::uint64_t lastGeneration = 0;
    constexpr int kRuns = 50;
    testing_support::ChildLauncher launcher(program, {utf8FromPath(path)}, kRuns, 4);

    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::optional<platform::ChildProcess> child = launcher.take(run);
        ASSERT_TRUE(child.has_value()) << "cannot start " << program;
        ASSERT_TRUE(testing_support::waitIntoLaterCommits(
            fs::path(path) += ".go-" + std::to_string(run),
            fs::path(path) += ".ready-" + std::to_string(run), random))
            << "the child never committed";
        ASSERT_TRUE(child->kill());
        EXPECT_EQ(child->wait(), std::nullopt) << "the child ended by itself";

        for (std::uint32_t index = 0; index < 3; ++index) {
            const State state = readGenerationFile(platform::systemFileSystem(), readers,
                                                   generationPath(path, index), kGhostFileKind)
                                    .state;
            EXPECT_TRUE(state == State::Valid || state == State::Missing)
                << "generation " << index << " reads " << static_cast<int>(state);
        }
        const SavedGameRead read = readSavedFileWithRecovery(platform::systemFileSystem(), readers,
                                                             path, kGhostFileKind, {});
        ASSERT_TRUE(read.state == State::Valid || read.state == State::Recovered)
            << static_cast<int>(read.state);
        const auto written = parseChildPayload(read.payload);
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->first, run) << "a payload of this run, written after the first commit";
        EXPECT_GE(written->second, 1);
        EXPECT_GE(read.generationNumber, lastGeneration) << "an older generation came back";
        EXPECT_GE(read.generationNumber, static_cast<std::uint64_t>(run))
            << "every run commits at least once";
        lastGeneration = read.generationNumber;
    }
}

}  // namespace
}  // namespace tvn::runtime
