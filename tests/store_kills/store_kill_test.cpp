// Every store killed at random points of its commits: for each store a child commits in a loop
// and is killed outright (SIGKILL; TerminateProcess on Windows) 50 times. After every kill the
// store reads exactly as after the last commit the child finished or as after the one the kill
// interrupted, never anything else: nothing finished before the kill is lost, no generation is
// left damaged and no ghost a table refers to is missing. The next child's first commit (and,
// after the last kill, one commit of the test's own) shows that the store takes commits again.
// After every kill of a store that keeps generations, its newest generation is made unreadable
// and one bit of the oldest backup's header is flipped: the store must then give what it gives
// with that backup gone, never the older content as if it were newer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <span>
#include <thread>
#include <vector>

#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "kill_store.h"
#include "storage/child_launcher.h"
#include "storage/saved_game_entry.h"

namespace tvn::runtime::testing_support {
namespace {

constexpr int kRuns = 50;

// The highest commit of `run` whose progress file the child wrote.
int finishedCommits(const fs::path& progress, int run) {
    int highest = 0;
    const std::string prefix = std::to_string(run) + "-";
    for (const auto& file : fs::directory_iterator(progress)) {
        const std::string name = file.path().filename().string();
        if (name.starts_with(prefix)) {
            highest = std::max(highest, std::stoi(name.substr(prefix.size())));
        }
    }
    return highest;
}

std::vector<KillCommit> withCommits(std::vector<KillCommit> history, int run, int count) {
    for (int number = 1; number <= count; ++number) {
        history.push_back({run, number});
    }
    return history;
}

// The newest generation cut in half and one bit of the oldest backup's header flipped, then
// everything put back as it was. Empty when the store keeps fewer than two generations now;
// otherwise the fault, or an empty text when the store gave the same content as without that
// backup.
std::optional<std::string> flipOlderHeaderBit(KillStore& store, const fs::path& root,
                                              std::mt19937& random) {
    std::vector<fs::path> files;
    const KillStore::Generations generations = store.generations(root);
    for (const fs::path& file : generations.files) {
        if (fs::is_regular_file(file)) {
            files.push_back(file);
        }
    }
    if (files.size() < 2 || files.front() != generations.files.front()) {
        return std::nullopt;
    }
    const fs::path& newest = files.front();
    const fs::path& oldest = files.back();
    using Bytes = std::vector<std::uint8_t>;
    const Bytes newestBytes = fixtures::readFileBytes(newest);
    const Bytes oldestBytes = fixtures::readFileBytes(oldest);
    if (oldestBytes.size() < generations.headerSize) {
        return std::nullopt;
    }
    fixtures::writeFileBytes(newest, std::span(newestBytes).first(newestBytes.size() / 2));
    const fs::path aside = fs::path(oldest) += ".aside";
    fs::rename(oldest, aside);
    const std::string withoutOldest = store.given(root);
    fs::rename(aside, oldest);
    const std::size_t bit =
        std::uniform_int_distribution<std::size_t>(0, generations.headerSize * 8 - 1)(random);
    Bytes flipped = oldestBytes;
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    fixtures::writeFileBytes(oldest, flipped);
    const std::string withFlip = store.given(root);
    fixtures::writeFileBytes(newest, newestBytes);
    fixtures::writeFileBytes(oldest, oldestBytes);
    if (withFlip == withoutOldest) {
        return std::string();
    }
    return "with bit " + std::to_string(bit) + " of " + utf8FromPath(oldest.filename()) +
           " flipped the store gives\n" + withFlip + "\ninstead of\n" + withoutOldest;
}

class StoreKill : public testing::TestWithParam<std::string> {};

TEST_P(StoreKill, EveryKillLeavesTheOldOrTheNewContent) {
    const fs::path program = siblingProgram("tvn_store_kill_child");
    ASSERT_TRUE(fs::exists(program)) << program;
    const std::unique_ptr<KillStore> store = makeKillStore(GetParam());
    ASSERT_TRUE(store);
    const fixtures::TemporaryFolder root;
    const fs::path progress = root / "progress";
    fs::create_directories(progress);
    std::mt19937 random(20240612);
    std::mt19937 flips(52);  // apart from `random`, so that the kills fall where they always did
    int flipped = 0;
    std::vector<KillCommit> history;
    int kills = 0;
    int reads = 0;
    int interrupted = 0;  // kills after which the interrupted commit had taken effect
    // Declared after the folder: its children are killed and reaped before the folder goes,
    // whichever way the test ends.
    ChildLauncher launcher(program, {GetParam(), utf8FromPath(root.path())}, kRuns, 4);

    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::optional<platform::ChildProcess> child = launcher.take(run);
        ASSERT_TRUE(child.has_value()) << "cannot start " << program;
        ASSERT_TRUE(waitIntoLaterCommits(root / ("go-" + std::to_string(run)),
                                         progress / (std::to_string(run) + "-1"), random))
            << "the child never committed (its error output says why)";
        ASSERT_TRUE(child->kill());
        EXPECT_EQ(child->wait(), std::nullopt) << "the child ended by itself";
        ++kills;

        const int finished = finishedCommits(progress, run);
        const std::vector<KillCommit> before = withCommits(history, run, finished);
        const std::vector<KillCommit> after = withCommits(history, run, finished + 1);
        const std::string found = store->read(root.path());
        ++reads;
        if (found == store->expected(after)) {
            history = after;
            ++interrupted;
        } else {
            ASSERT_EQ(found, store->expected(before))
                << "neither the content after commit " << finished << " nor after " << finished + 1
                << " of this run, which reads:\n"
                << store->expected(after);
            history = before;
        }
        if (const auto fault = flipOlderHeaderBit(*store, root.path(), flips)) {
            ++flipped;
            EXPECT_EQ(*fault, "");
        }
    }

    store->commit(root.path(), KillCommit{kRuns + 1, 1});
    history.push_back({kRuns + 1, 1});
    EXPECT_EQ(store->read(root.path()), store->expected(history))
        << "the commit after the last kill";
    ++reads;
    std::printf(
        "%s: %d kills, %d reads checked, %zu commits kept, %d interrupted commits done, %d older "
        "headers flipped\n",
        GetParam().c_str(), kills, reads, history.size(), interrupted, flipped);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreKill, testing::ValuesIn(killStoreNames()),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace tvn::runtime::testing_support
