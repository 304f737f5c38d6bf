// A commit interrupted at every mutating call: the folders, the first collection's deletions,
// the ghost files, ".bak2" and ".bak1", the index, the second collection's deletions. After each
// interruption the next read finds the old table or the new one, every ghost a readable
// generation refers to is on disk with its digest (nothing referenced was collected), and the
// same commit done again leaves the new table and no temporary file. Each enumeration prints
// the calls it interrupted.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "hall_category_files.h"
#include "hall_submission_fixtures.h"
#include "records/hall/enhanced_hall_commit.h"
#include "records/hall/hall_commit.h"
#include "records/hall/hall_ghost_names.h"

namespace tvn::runtime {
namespace {

using namespace testing_support;
using archive_detail::EnhancedHallCategory;
using archive_detail::OriginalHallCategory;
using fixtures::FaultInjectingFileSystem;

// One category, one starting state and one batch, committed and interrupted at every call. A
// batch that ranks nothing leaves the table as it was (its commit may still collect ghosts).
template <class Category>
void enumerateInterruptions(
    const typename Category::Config& config, const std::function<void()>& setUp,
    const std::vector<std::shared_ptr<const typename Category::Submission>>& batch,
    bool changesTable = true) {
    const auto commit = [&](platform::FileSystem& fileSystem) {
        Category::commit(fileSystem, config, batch);
    };
    setUp();
    const std::string before = chosenTableText<Category>(config);
    FaultInjectingFileSystem counting(platform::systemFileSystem());
    commit(counting);
    const std::string after = chosenTableText<Category>(config);
    ASSERT_EQ(before != after, changesTable) << "the batch changes the table";
    const std::uint32_t mutatingCalls = counting.mutatingCalls();
    if (changesTable) {
        ASSERT_GE(mutatingCalls, 8u) << "folders, ghosts, backups and the index";
    }
    const std::string start = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::printf("%s: interrupted at each of %u calls:\n", start.c_str(), mutatingCalls);
    for (const std::string& call : counting.mutatingCallTexts(config.root)) {
        std::printf("  %s\n", call.c_str());
    }

    for (std::uint32_t k = 1; k <= mutatingCalls; ++k) {
        SCOPED_TRACE("interrupted at mutating call " + std::to_string(k));
        setUp();
        FaultInjectingFileSystem crashing(platform::systemFileSystem());
        crashing.crashAtMutatingCall(k);
        EXPECT_ANY_THROW(commit(crashing));
        ASSERT_TRUE(crashing.crashed());

        const std::string found = chosenTableText<Category>(config);
        EXPECT_TRUE(found == before || found == after) << "neither the old nor the new table:\n"
                                                       << found;
        EXPECT_EQ(ghostProblems<Category>(config), std::vector<std::string>{});

        commit(platform::systemFileSystem());
        EXPECT_EQ(chosenTableText<Category>(config), after) << "the commit done again";
        EXPECT_EQ(ghostProblems<Category>(config), std::vector<std::string>{});
        EXPECT_EQ(temporaries(config.root), std::set<fs::path>{})
            << "a temporary file is left behind";
    }
}

// Starting states of the Original category: the generations hold the held table at the
// generations given (0: no file) or are damaged; an unreferenced ghost and a torn ghost
// temporary may be left from earlier.
struct Start {
    const char* name;
    std::array<std::uint64_t, 3> generations;
    std::array<bool, 3> damaged{};
    bool leftovers = false;
    friend void PrintTo(const Start& start, std::ostream* out) { *out << start.name; }
};

constexpr HallBoardKey kLap = lapBoard(3);

// 20 laps 40 .. 53 from 1:10.00, so that a faster lap pushes 53 off the board.
HallOfFame heldTable(std::vector<HallSubmission>& rows) {
    HallOfFame table(kTestCompatibility);
    for (std::uint8_t k = 0; k < 20; ++k) {
        rows.push_back(encodedHallLap(0x40 + k, kLap, bcdTime(7000 + 10 * k)));
        table.insert(rows.back().entry);
    }
    return table;
}

void setUpOriginal(const HallStoreConfig& config, const Start& start) {
    fs::remove_all(config.root);
    fs::create_directories(config.root / "ghosts");
    std::vector<HallSubmission> rows;
    const HallOfFame table = heldTable(rows);
    for (const HallSubmission& row : rows) {
        fixtures::writeFileBytes(
            config.root / "ghosts" / hallGhostFileName(row.entry.attemptIdentity),
            row.encodedGhost);
    }
    for (std::uint32_t index = 0; index < 3; ++index) {
        if (start.generations[index] != 0) {
            Bytes bytes = writeHallIndex(table, start.generations[index]);
            fixtures::writeFileBytes(hallIndexPath(config.root, index),
                                     start.damaged[index] ? damaged(bytes) : bytes);
        }
    }
    if (start.leftovers) {
        fixtures::writeFileBytes(config.root / "ghosts" / (std::string(32, 'c') + ".tvn-hghost"),
                                 Bytes(9, 1));
        fixtures::writeFileBytes(
            config.root / "ghosts" / (hallGhostFileName(attemptOf(0x61)) + ".tmp"), Bytes(17, 2));
    }
}

class HallCommitCrash : public testing::TestWithParam<Start> {};

TEST_P(HallCommitCrash, EveryInterruptionLeavesTheOldOrTheNewTable) {
    const fixtures::TemporaryFolder folder;
    const HallStoreConfig config(folder / "hall-of-fame" / "original", kTestCompatibility);
    const std::vector<std::shared_ptr<const HallSubmission>> batch = {
        shared(capturedHallLap(0x61, kLap, bcdTime(7005))),
        shared(encodedHallLap(0x62, kLap, bcdTime(6900))),
        shared(hallWithoutGhost(0x63, raceBoard(3), bcdTime(21000))),
        shared(encodedHallLap(0x41, kLap, bcdTime(7010)))};  // already in the table
    enumerateInterruptions<OriginalHallCategory>(
        config, [&] { setUpOriginal(config, GetParam()); }, batch);
}

INSTANTIATE_TEST_SUITE_P(
    Categories, HallCommitCrash,
    testing::Values(Start{"NewCategory", {0, 0, 0}}, Start{"OneGeneration", {1, 0, 0}},
                    Start{"ThreeGenerationsWithLeftovers", {9, 8, 7}, {}, true},
                    Start{"RecoveringFromBak1", {9, 5, 4}, {true, false, false}},
                    Start{"OnlyBak2", {0, 0, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// The newest index is damaged and holds a row no backup has. However the recovery commit is
// interrupted, and after it is done again, the lost index and its row's ghost are each still on
// disk, in one file, under their own names or set aside: no collection ever takes them.
TEST(HallCommitCrash, WhatOnlyALostGenerationHeldOutlivesEveryInterruption) {
    const fixtures::TemporaryFolder folder;
    const HallStoreConfig config(folder / "hall-of-fame" / "original", kTestCompatibility);
    const HallSubmission lost = encodedHallLap(0x64, kLap, bcdTime(6900));
    Bytes lostIndex;
    const auto setUp = [&] {
        setUpOriginal(config, Start{"RecoveringFromBak1", {0, 5, 4}});
        std::vector<HallSubmission> rows;
        HallOfFame newest = heldTable(rows);
        newest.insert(lost.entry);
        lostIndex = damaged(writeHallIndex(newest, 9));
        fixtures::writeFileBytes(hallIndexPath(config.root, 0), lostIndex);
        fixtures::writeFileBytes(
            config.root / "ghosts" / hallGhostFileName(lost.entry.attemptIdentity),
            lost.encodedGhost);
    };
    const auto expectKept = [&](const char* when) {
        EXPECT_EQ(filesHolding(config.root, lostIndex).size(), 1u) << "the lost index " << when;
        EXPECT_EQ(filesHolding(config.root / "ghosts", lost.encodedGhost).size(), 1u)
            << "its row's ghost " << when;
    };

    setUp();
    FaultInjectingFileSystem counting(platform::systemFileSystem());
    commitHallSubmissions(counting, config, {});
    expectKept("after the commit");
    const std::uint32_t mutatingCalls = counting.mutatingCalls();
    for (std::uint32_t k = 1; k <= mutatingCalls; ++k) {
        SCOPED_TRACE("interrupted at mutating call " + std::to_string(k));
        setUp();
        FaultInjectingFileSystem crashing(platform::systemFileSystem());
        crashing.crashAtMutatingCall(k);
        EXPECT_ANY_THROW(commitHallSubmissions(crashing, config, {}));
        expectKept("after the interruption");
        commitHallSubmissions(platform::systemFileSystem(), config, {});
        expectKept("after the commit done again");
        EXPECT_EQ(ghostProblems<OriginalHallCategory>(config), std::vector<std::string>{});
    }
}

// Starting states of the Enhanced category, each with the batch committed into it.
struct EnhancedStart {
    const char* name;
    // The table's laps before the commit: attempt byte and microseconds, in submission order.
    std::vector<std::pair<std::uint8_t, std::int64_t>> held;
    std::vector<std::pair<std::uint8_t, std::int64_t>> batch;  // laps with a captured ghost
    bool changesTable = true;
    friend void PrintTo(const EnhancedStart& start, std::ostream* out) { *out << start.name; }
};

// 20 laps 40 .. 53 from 70 s, 10 ms apart: a full board.
std::vector<std::pair<std::uint8_t, std::int64_t>> fullBoard() {
    std::vector<std::pair<std::uint8_t, std::int64_t>> laps;
    for (std::uint8_t k = 0; k < 20; ++k) {
        laps.emplace_back(0x40 + k, 70'000'000 + 10'000 * k);
    }
    return laps;
}

class EnhancedHallCommitCrash : public testing::TestWithParam<EnhancedStart> {};

TEST_P(EnhancedHallCommitCrash, EveryInterruptionLeavesTheOldOrTheNewTable) {
    const EnhancedStart& start = GetParam();
    const fixtures::TemporaryFolder folder;
    const EnhancedHallStoreConfig config(folder / "hall-of-fame" / "enhanced",
                                         kEnhancedTestCompatibility);
    std::vector<std::shared_ptr<const EnhancedSubmission>> batch;
    for (const auto& [attempt, total] : start.batch) {
        batch.push_back(shared(capturedEnhancedLap(attempt, kLap, total)));
    }
    // The race of every batch has no ghost: it adds an entry on a board of its own.
    batch.push_back(shared(enhancedWithoutGhost(0x63, raceBoard(3), 210'000'000)));
    const auto setUp = [&] {
        fs::remove_all(config.root);
        // One commit per held lap, so that the category has three generations and ties keep
        // their insertion order.
        for (const auto& [attempt, total] : start.held) {
            commitEnhancedSubmissions(platform::systemFileSystem(), config,
                                      {shared(encodedEnhancedLap(attempt, kLap, total))});
        }
        if (!start.held.empty()) {
            commitEnhancedSubmissions(platform::systemFileSystem(), config, {batch.back()});
        }
        // A ghost nothing refers to, left by an earlier crash, for the collections.
        fs::create_directories(config.root / "ghosts");
        fixtures::writeFileBytes(config.root / "ghosts" / (std::string(32, 'c') + ".tvn-eghost"),
                                 Bytes(9, 1));
    };
    enumerateInterruptions<EnhancedHallCategory>(config, setUp, batch, start.changesTable);
}

INSTANTIATE_TEST_SUITE_P(
    Categories, EnhancedHallCommitCrash,
    testing::Values(
        EnhancedStart{"Empty", {}, {{0x61, 69'500'000}, {0x62, 71'000'000}}},
        // A faster lap pushes lap 53 off the board; the backups still refer to its ghost.
        EnhancedStart{"FullBoards", fullBoard(), {{0x61, 69'500'000}}},
        // Equal in whole milliseconds: the new laps rank after the held one.
        EnhancedStart{"Ties",
                      {{0x41, 70'000'000}, {0x42, 71'000'000}},
                      {{0x61, 70'000'000}, {0x62, 70'000'400}}},
        // The held attempt again, beside a new lap.
        EnhancedStart{"DuplicateAttempt",
                      {{0x41, 70'000'000}, {0x42, 71'000'000}},
                      {{0x41, 70'000'000}, {0x61, 69'000'000}}},
        // Slower than all 20 laps of a full board: nothing ranks, and the table stays.
        EnhancedStart{"SubmissionThatDoesNotRank", fullBoard(), {{0x64, 90'000'000}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn::runtime
