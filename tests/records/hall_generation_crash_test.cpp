// A new index generation written with its ghosts, interrupted at every mutating call: the ghost
// files first, then ".bak2" and ".bak1", then the index. After each interruption a reader finds
// the old table or the new one, never anything else, and every ghost that a readable generation
// refers to is on disk with the digest its entry holds; the interrupted write done again then
// leaves the new table and no temporary file.
#include <gtest/gtest.h>

#include <set>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "hall_test_support.h"
#include "platform/path_forms.h"
#include "records/hall/hall_category_folder.h"
#include "records/hall/hall_file_io.h"
#include "records/hall/hall_ghost_file.h"
#include "records/hall/hall_ghost_names.h"
#include "records/hall/hall_index_file.h"
#include "records/hall/shared_hall_table_file.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using State = SavedGameFileState;
using testing_support::Bytes;
using testing_support::kTestCompatibility;
using testing_support::temporaries;

// A valid lap ghost of one tick on track 2 (Normal) for the attempt filled with `attempt`.
HallGhost ghostOf(std::uint8_t attempt) {
    HallGhost ghost;
    ghost.compatibility = kTestCompatibility;
    ghost.attemptIdentity = testing_support::attemptOf(attempt);
    ghost.boardKey = {.track = 2};
    ghost.time = {0x00, 0x00, static_cast<std::uint8_t>(0x10 + attempt % 8)};
    ghost.lapTime = 120'000;
    ghost.start = {.frameTime = 1'000'000, .crossingTime = 950'000};
    ghost.end = {.frameTime = 1'070'000, .crossingTime = 1'070'000, .hundredthsEstimate = 12};
    ghost.samples = {GhostSample{.time = 0, .segment = 1}, GhostSample{.time = 120'000}};
    return ghost;
}

struct Lap {
    HallEntry entry;
    Bytes ghostFile;
};

Lap lapOf(std::uint8_t attempt) {
    const HallGhost ghost = ghostOf(attempt);
    Lap lap{testing_support::hallEntry(2, 0, 0, "Ann", ghost.time, attempt), writeHallGhost(ghost)};
    lap.entry.hasGhost = true;
    lap.entry.ghostDigest = hallGhostDigest(lap.ghostFile);
    return lap;
}

const Lap kHeldLap = lapOf(0x41);
const std::vector<Lap> kNewLaps = {lapOf(0x51), lapOf(0x52)};

HallOfFame oldTable() {
    HallOfFame table(kTestCompatibility);
    table.insert(kHeldLap.entry);
    return table;
}

HallOfFame newTable(const HallOfFame& chosen) {
    HallOfFame table = chosen;
    for (const Lap& lap : kNewLaps) {
        table.insert(lap.entry);
    }
    table.insert(testing_support::hallEntry(2, 0, 1, "Bo", {0x01, 0x00, 0x00}, 0x53));
    return table;
}

fs::path ghostPath(const fs::path& root, const HallEntry& entry) {
    return root / "ghosts" / hallGhostFileName(entry.attemptIdentity);
}

// The write under test: each new ghost that is not on disk with its digest, then the next
// generation over the chosen one.
void writeGenerationWithGhosts(platform::FileSystem& fileSystem, const HallStoreConfig& config) {
    ensureHallCategoryFolder(fileSystem, config.root);
    ensureHallCategoryFolder(fileSystem, config.root / "ghosts");
    HallGenerationSet set = readHallGenerations(fileSystem, config);
    selectHallGeneration(config, set);
    ASSERT_TRUE(set.table);
    for (const Lap& lap : kNewLaps) {
        const fs::path path = ghostPath(config.root, lap.entry);
        const auto held = readBoundedHallFile(fileSystem, path, kMaxHallGhostFileSize);
        if (!held || hallGhostDigest(*held) != lap.entry.ghostDigest) {
            publishHallFile(fileSystem, path, lap.ghostFile);
        }
    }
    OriginalHallIndex::publishNext(fileSystem, config, set, newTable(*set.table));
}

// One starting state: each generation file holds the old table at the generation given (0: no
// file), or is damaged; the held lap's ghost is on disk, and a torn ghost temporary may be left
// from an earlier interruption.
struct Start {
    const char* name;
    std::array<std::uint64_t, 3> generations;
    std::array<bool, 3> damaged{};
    bool staleGhostTemporary = false;
};

void setUp(const fs::path& root, const Start& start) {
    fs::remove_all(root);
    fs::create_directories(root / "ghosts");
    fixtures::writeFileBytes(ghostPath(root, kHeldLap.entry), kHeldLap.ghostFile);
    for (std::uint32_t index = 0; index < 3; ++index) {
        if (start.generations[index] == 0) {
            continue;
        }
        Bytes bytes = writeHallIndex(oldTable(), start.generations[index]);
        if (start.damaged[index]) {
            bytes[bytes.size() / 2] ^= 0x5A;
        }
        fixtures::writeFileBytes(hallIndexPath(root, index), bytes);
    }
    if (start.staleGhostTemporary) {
        const fs::path path = ghostPath(root, kNewLaps[0].entry);
        fixtures::writeFileBytes(fs::path(path) += ".tmp", Bytes(17, 0xEE));
    }
}

// What a reader finds: the chosen table's form, with every ghost of every readable generation
// checked.
Bytes readTable(const HallStoreConfig& config) {
    HallGenerationSet set = readHallGenerations(platform::systemFileSystem(), config);
    selectHallGeneration(config, set);
    EXPECT_TRUE(set.table) << "status " << static_cast<int>(set.status);
    if (!set.table) {
        return {};
    }
    for (const std::uint32_t index : set.validNewestFirst) {
        const HallOfFame& table = *set.reads[index].table;
        for (std::uint32_t board = 0; board < kHallBoardCount; ++board) {
            for (const HallEntry& entry : table.board(hallBoardKeyFromIndex(board))) {
                if (!entry.hasGhost) {
                    continue;
                }
                const fs::path path = ghostPath(config.root, entry);
                const auto ghost =
                    readBoundedHallFile(platform::systemFileSystem(), path, kMaxHallGhostFileSize);
                EXPECT_TRUE(ghost.has_value())
                    << "generation file " << index << " refers to a missing ghost";
                if (ghost) {
                    EXPECT_EQ(hallGhostDigest(*ghost), entry.ghostDigest) << path;
                    EXPECT_NO_THROW(
                        checkHallGhostFor(readHallGhost(*ghost), entry, kTestCompatibility));
                }
            }
        }
    }
    return writeSharedHallTable(*set.table);
}

class HallGenerationCrash : public testing::TestWithParam<Start> {};

TEST_P(HallGenerationCrash, EveryInterruptionLeavesTheOldOrTheNewTable) {
    fixtures::TemporaryFolder folder;
    const HallStoreConfig config(folder / "hall-of-fame" / "original", kTestCompatibility);
    const Start& start = GetParam();

    setUp(config.root, start);
    const bool newCategory = start.generations == std::array<std::uint64_t, 3>{};
    const HallOfFame old = newCategory ? HallOfFame(kTestCompatibility) : oldTable();
    const Bytes before = readTable(config);
    ASSERT_EQ(before, writeSharedHallTable(old));
    FaultInjectingFileSystem counting(platform::systemFileSystem());
    writeGenerationWithGhosts(counting, config);
    const Bytes after = readTable(config);
    ASSERT_EQ(after, writeSharedHallTable(newTable(old)));
    const std::uint32_t mutatingCalls = counting.mutatingCalls();
    ASSERT_GE(mutatingCalls, 6u) << "two ghosts and the index, each a write and a move";

    for (std::uint32_t k = 1; k <= mutatingCalls; ++k) {
        SCOPED_TRACE("interrupted at mutating call " + std::to_string(k));
        setUp(config.root, start);
        FaultInjectingFileSystem crashing(platform::systemFileSystem());
        crashing.crashAtMutatingCall(k);
        EXPECT_ANY_THROW(writeGenerationWithGhosts(crashing, config));
        ASSERT_TRUE(crashing.crashed());

        const Bytes found = readTable(config);
        EXPECT_TRUE(found == before || found == after) << "neither the old nor the new table";

        writeGenerationWithGhosts(platform::systemFileSystem(), config);
        EXPECT_EQ(readTable(config), after) << "the write done again";
        EXPECT_EQ(temporaries(config.root), std::set<fs::path>{})
            << "a temporary file is left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Categories, HallGenerationCrash,
    testing::Values(Start{"NewCategory", {0, 0, 0}}, Start{"OneGeneration", {1, 0, 0}},
                    Start{"ThreeGenerations", {9, 8, 7}, {}, true},
                    Start{"RecoveringFromBak1", {9, 5, 4}, {true, false, false}},
                    Start{"OnlyBak2", {0, 0, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn::runtime
