// Several processes commit into one Hall category at the same time, each its submissions in as
// many commit passes of a store of its own, serialised only by the category's "hall.lock":
// two and four writers, in both timing categories. Whatever the interleaving, the category ends
// with exactly the 20 fastest of the submissions that met on each board, each once, and with
// every ghost file whole and nothing else in "ghosts".
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "hall_category_files.h"
#include "hall_contention_batch.h"
#include "hall_submission_fixtures.h"
#include "platform/child_process.h"
#include "platform/process_info.h"
#include "records/hall/hall_ghost_names.h"
#include "storage/saved_game_entry.h"

namespace tvn::runtime {
namespace {

using namespace testing_support;
using archive_detail::EnhancedHallCategory;
using archive_detail::OriginalHallCategory;

fs::path writerProgram() {
    const auto self = platform::runningExecutablePath();
    if (!self) {
        return {};
    }
    return self->parent_path() / ("tvn_hall_contention_child" + self->extension().string());
}

// "w.k" for the attempt of submission k of writer w.
std::string attemptText(const AttemptIdentity& attempt) {
    return std::to_string(attempt[0]) + "." + std::to_string(attempt[1]);
}

// The time a board ranks by: hundredths, or whole milliseconds.
std::uint32_t rankedTime(const HallEntry& entry) {
    return decodeHallBcdTime(entry.time, entry.boardKey.raceKind);
}
std::int64_t rankedTime(const EnhancedHallEntry& entry) {
    return rankedEnhancedMilliseconds(entry.time);
}

HallEntry entryOf(OriginalHallCategory, std::uint32_t writer, std::uint32_t k) {
    return contentionSubmission(writer, k).entry;
}
EnhancedHallEntry entryOf(EnhancedHallCategory, std::uint32_t writer, std::uint32_t k) {
    return enhancedContentionSubmission(writer, k).entry;
}

struct Contention {
    const char* name;
    bool enhanced;
    std::uint32_t writers;
    std::uint32_t submissions;  // per writer
    friend void PrintTo(const Contention& contention, std::ostream* out) {
        *out << contention.name;
    }
};

// The 20 fastest of every board's submissions of all writers, fastest first.
template <class Category>
std::map<std::uint32_t, std::vector<std::string>> expectedBoards(const Contention& contention) {
    std::map<std::uint32_t, std::vector<typename Category::Entry>> met;
    for (std::uint32_t writer = 1; writer <= contention.writers; ++writer) {
        for (std::uint32_t k = 0; k < contention.submissions; ++k) {
            const auto entry = entryOf(Category{}, writer, k);
            met[hallBoardIndex(entry.boardKey)].push_back(entry);
        }
    }
    std::map<std::uint32_t, std::vector<std::string>> boards;
    for (auto& [board, entries] : met) {
        std::ranges::sort(entries, {}, [](const auto& entry) { return rankedTime(entry); });
        for (std::size_t row = 0; row < kMaxHallBoardEntries; ++row) {
            boards[board].push_back(attemptText(entries[row].attemptIdentity));
        }
    }
    return boards;
}

template <class Category>
void checkCategory(const typename Category::Config& config, const Contention& contention) {
    const auto set = chosenGenerations<Category>(config);
    ASSERT_EQ(set.status, SavedGameFileState::Valid);
    ASSERT_TRUE(set.table);
    std::map<std::uint32_t, std::vector<std::string>> found;
    std::set<std::string> attempts;
    std::size_t rows = 0;
    for (std::uint32_t board = 0; board < kHallBoardCount; ++board) {
        for (const auto& row : set.table->board(hallBoardKeyFromIndex(board))) {
            found[board].push_back(attemptText(row.attemptIdentity));
            attempts.insert(attemptText(row.attemptIdentity));
            ++rows;
        }
    }
    EXPECT_EQ(found, expectedBoards<Category>(contention));
    EXPECT_EQ(attempts.size(), rows) << "an attempt stands twice";

    EXPECT_EQ(ghostProblems<Category>(config), std::vector<std::string>{});
    std::set<std::string> referenced;
    for (const auto& read : set.reads) {
        ASSERT_TRUE(read.table);
        for (std::uint32_t board = 0; board < kHallBoardCount; ++board) {
            for (const auto& row : read.table->board(hallBoardKeyFromIndex(board))) {
                if (row.hasGhost) {
                    referenced.insert(Category::ghostFileName(row.attemptIdentity));
                }
            }
        }
    }
    EXPECT_EQ(ghostFolderNames(config.root), referenced)
        << "the last collection leaves exactly the ghosts some generation refers to";
}

class HallContention : public testing::TestWithParam<Contention> {};

TEST_P(HallContention, WritersCommitIntoOneCategory) {
    const Contention& contention = GetParam();
    const fs::path program = writerProgram();
    ASSERT_TRUE(fs::exists(program)) << program;
    const fixtures::TemporaryFolder folder;
    const fs::path root = folder / "hall-of-fame" / (contention.enhanced ? "enhanced" : "original");
    const fs::path go = folder / "go";

    {
        // Every writer is waited for (or, should the test end early, killed and reaped) before
        // the folder goes.
        std::vector<platform::ChildProcess> writers;
        for (std::uint32_t writer = 1; writer <= contention.writers; ++writer) {
            std::optional<platform::ChildProcess> child = platform::ChildProcess::start(
                program,
                {contention.enhanced ? "enhanced" : "original", utf8FromPath(root),
                 std::to_string(writer), std::to_string(contention.submissions), utf8FromPath(go)});
            ASSERT_TRUE(child.has_value());
            writers.push_back(std::move(*child));
        }
        fixtures::writeFileBytes(go, Bytes{1});
        for (platform::ChildProcess& writer : writers) {
            EXPECT_EQ(writer.wait(), std::optional<int>(0)) << "a writer failed (its error output)";
        }
    }

    if (contention.enhanced) {
        checkCategory<EnhancedHallCategory>(
            EnhancedHallStoreConfig(root, kEnhancedTestCompatibility), contention);
    } else {
        checkCategory<OriginalHallCategory>(HallStoreConfig(root, kTestCompatibility), contention);
    }
}

// 400 commits into the Original category by two writers, as before; some 200 for each of the
// others, so that the test stays within its time under Wine. A writer's submissions cover the
// eight boards evenly, so at least 25 meet on every board.
INSTANTIATE_TEST_SUITE_P(Writers, HallContention,
                         testing::Values(Contention{"OriginalTwoWriters", false, 2, 200},
                                         Contention{"EnhancedTwoWriters", true, 2, 100},
                                         Contention{"OriginalFourWriters", false, 4, 50},
                                         Contention{"EnhancedFourWriters", true, 4, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn::runtime
