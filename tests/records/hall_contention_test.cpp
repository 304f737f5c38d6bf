// Two processes commit into one Hall category at the same time, each 200 submissions in 200
// commit passes of a store of its own, serialised only by the category's "hall.lock". Whatever
// the interleaving, the category ends with exactly the 20 fastest of the 50 submissions that
// met on each board, each once, and with every ghost file whole and nothing else in "ghosts".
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
#include "records/hall_ghost_names.h"
#include "storage/saved_game_entry.h"

namespace tvn::runtime {
namespace {

using namespace testing_support;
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

std::uint32_t hundredths(const HallEntry& entry) {
    return decodeHallBcdTime(entry.time, entry.boardKey.raceKind);
}

// The 20 fastest of every board's submissions of both writers, fastest first.
std::map<std::uint32_t, std::vector<std::string>> expectedBoards() {
    std::map<std::uint32_t, std::vector<HallEntry>> met;
    for (std::uint32_t writer = 1; writer <= kContentionWriters; ++writer) {
        for (std::uint32_t k = 0; k < kContentionSubmissions; ++k) {
            const HallEntry entry = contentionSubmission(writer, k).entry;
            met[hallBoardIndex(entry.boardKey)].push_back(entry);
        }
    }
    std::map<std::uint32_t, std::vector<std::string>> boards;
    for (auto& [board, entries] : met) {
        std::ranges::sort(entries, {}, hundredths);
        for (std::size_t row = 0; row < kMaxHallBoardEntries; ++row) {
            boards[board].push_back(attemptText(entries[row].attemptIdentity));
        }
    }
    return boards;
}

TEST(HallContention, TwoProcessesCommitIntoOneCategory) {
    const fs::path program = writerProgram();
    ASSERT_TRUE(fs::exists(program)) << program;
    const fixtures::TemporaryFolder folder;
    const HallStoreConfig config(folder / "hall-of-fame" / "original", kTestCompatibility);
    const fs::path go = folder / "go";

    std::vector<platform::ChildProcess> writers;
    for (std::uint32_t writer = 1; writer <= kContentionWriters; ++writer) {
        std::optional<platform::ChildProcess> child = platform::ChildProcess::start(
            program, {utf8FromPath(config.root), std::to_string(writer), utf8FromPath(go)});
        ASSERT_TRUE(child.has_value());
        writers.push_back(std::move(*child));
    }
    fixtures::writeFileBytes(go, Bytes{1});
    for (platform::ChildProcess& writer : writers) {
        EXPECT_EQ(writer.wait(), std::optional<int>(0)) << "a writer failed (its error output)";
    }

    const auto set = OriginalHallCategory::readGenerations(platform::systemFileSystem(), config);
    ASSERT_EQ(set.status, SavedGameFileState::Valid);
    ASSERT_TRUE(set.table);
    std::map<std::uint32_t, std::vector<std::string>> found;
    std::set<std::string> attempts;
    std::size_t rows = 0;
    for (std::uint32_t board = 0; board < kHallBoardCount; ++board) {
        for (const HallEntry& row : set.table->board(hallBoardKeyFromIndex(board))) {
            found[board].push_back(attemptText(row.attemptIdentity));
            attempts.insert(attemptText(row.attemptIdentity));
            ++rows;
        }
    }
    EXPECT_EQ(found, expectedBoards());
    EXPECT_EQ(attempts.size(), rows) << "an attempt stands twice";

    EXPECT_EQ(ghostProblems<OriginalHallCategory>(config), std::vector<std::string>{});
    std::set<std::string> referenced;
    for (const auto& read : set.reads) {
        ASSERT_TRUE(read.table);
        for (std::uint32_t board = 0; board < kHallBoardCount; ++board) {
            for (const HallEntry& row : read.table->board(hallBoardKeyFromIndex(board))) {
                if (row.hasGhost) {
                    referenced.insert(hallGhostFileName(row.attemptIdentity));
                }
            }
        }
    }
    EXPECT_EQ(ghostFolderNames(config.root), referenced)
        << "the last collection leaves exactly the ghosts some generation refers to";
}

}  // namespace
}  // namespace tvn::runtime
