// A process that dies at a random moment while committing: a child commits generations of one
// file in a loop and is killed outright (SIGKILL; TerminateProcess on Windows) 50 times. After
// every kill each generation reads Valid or is missing, and the read with recovery gives a
// payload the child wrote in that run, with a generation number that never goes down.
#include <gtest/gtest.h>

#include <chrono>
#include <charconv>
#include <deque>
#include <optional>
#include <random>
#include <thread>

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

fs::path childProgram() {
    const auto self = platform::runningExecutablePath();
    if (!self) {
        return {};
    }
    return self->parent_path() / ("tvn_save_commit_child" + self->extension().string());
}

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

bool waitForFile(const fs::path& path, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Polls the child's progress; the moment of the kill itself is what is random.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

TEST(SaveCommitKill, AKilledCommitLeavesAWrittenGeneration) {
    const fs::path program = childProgram();
    ASSERT_TRUE(fs::exists(program)) << program;
    fixtures::TemporaryFolder root;
    const fs::path path = root / "personal-bests" / "original" / "3-super.tvn-ghost";
    fs::create_directories(path.parent_path());
    const auto readers = testing_support::testPayloadReaders();
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> delay(0, 8000);  // microseconds after the first commit
    std::uint64_t lastGeneration = 0;

    // A few children are started ahead, each waiting for its go file: their start-up (long in
    // sanitizer builds and under Wine) overlaps the runs before them.
    constexpr int kRuns = 50;
    constexpr int kStartedAhead = 4;
    std::deque<platform::ChildProcess> children;
    int started = 0;
    const auto startNext = [&] {
        ++started;
        auto child =
            platform::ChildProcess::start(program, {utf8FromPath(path), std::to_string(started)});
        ASSERT_TRUE(child.has_value()) << "cannot start " << program;
        children.push_back(std::move(*child));
    };
    for (int i = 0; i < kStartedAhead; ++i) {
        startNext();
    }

    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_FALSE(children.empty());
        std::optional<platform::ChildProcess> child(std::move(children.front()));
        children.pop_front();
        auto ts = std::chrono::steady_clock::now();
        if (started < kRuns) {
            startNext();
        }
        printf("start %lld\n", (long long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now()-ts).count());
        auto t0 = std::chrono::steady_clock::now();
        fixtures::writeFileBytes(fs::path(path) += ".go-" + std::to_string(run),
                                 std::vector<std::uint8_t>{1});
        ASSERT_TRUE(waitForFile(fs::path(path) += ".ready-" + std::to_string(run),
                                std::chrono::seconds(30)))
            << "the child never committed";
        auto t1 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        auto t2 = std::chrono::steady_clock::now();
        ASSERT_TRUE(child->kill());
        EXPECT_EQ(child->wait(), std::nullopt) << "the child ended by itself";
        auto t3 = std::chrono::steady_clock::now();
        printf("ready %lld delay %lld kill %lld\n", (long long)std::chrono::duration_cast<std::chrono::microseconds>(t1-t0).count(), (long long)std::chrono::duration_cast<std::chrono::microseconds>(t2-t1).count(), (long long)std::chrono::duration_cast<std::chrono::microseconds>(t3-t2).count());

        for (std::uint32_t index = 0; index < 3; ++index) {
            const State state = readGenerationFile(platform::systemFileSystem(), readers,
                                                   generationPath(path, index), kGhostFileKind)
                                    .state;
            EXPECT_TRUE(state == State::Valid || state == State::Missing)
                << "generation " << index << " reads " << static_cast<int>(state);
        }
        const SavedGameRead read =
            readSavedFileWithRecovery(platform::systemFileSystem(), readers, path, kGhostFileKind, {});
        ASSERT_TRUE(read.state == State::Valid || read.state == State::Recovered)
            << static_cast<int>(read.state);
        const auto written = parseChildPayload(read.payload);
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->first, run) << "a payload of this run, written after the first commit";
        EXPECT_GE(written->second, 1);
        EXPECT_GE(read.generationNumber, lastGeneration) << "an older generation came back";
        lastGeneration = read.generationNumber;
    }
    EXPECT_GT(lastGeneration, 50u) << "the children committed while they ran";
}

}  // namespace
}  // namespace tvn::runtime
