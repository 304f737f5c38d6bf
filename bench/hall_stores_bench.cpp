// What the Hall stores' work costs: one commit pass of 10 captured laps into a full Original
// table (the ghosts written, the generations rotated, the index published, both collections),
// and one browse of a full lap board through a store's worker (the table read under the lock
// and the 20 rows' ghosts loaded, hashed and decoded).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "hall_submission_fixtures.h"
#include "platform/file_system.h"
#include "records/hall/hall_commit.h"
#include "records/hall/hall_ghost_names.h"
#include "records/hall/hall_index_file.h"
#include "records/hall/hall_store.h"

namespace {

namespace fs = std::filesystem;
using namespace tvn::runtime;
using namespace tvn::runtime::testing_support;
using Batch = std::vector<std::shared_ptr<const HallSubmission>>;

// A lap of about a minute: 500 samples, a ghost file of some 18 KB.
constexpr std::size_t kLapSamples = 500;
constexpr HallBoardKey kBoard{.track = 2};

HallSubmission lap(std::uint8_t board, std::uint8_t row, std::uint32_t hundredths, bool captured) {
    const HallBoardKey key = hallBoardKeyFromIndex(board);
    const HallBcdTime time = bcdTime(hundredths);
    HallGhost ghost = hallLapGhost(1, key, time, kLapSamples);
    ghost.attemptIdentity[0] = board;
    ghost.attemptIdentity[1] = row;
    HallSubmission submission = hallWithoutGhost(1, key, time, "ABCDEFGHIJKL");
    submission.entry.attemptIdentity = ghost.attemptIdentity;
    // Races keep no ghost; nor, here, do the laps of the bridge track, whose ghosts would need
    // bridge records.
    if (key.raceKind != 0 || key.track == kGhostBridgeTrack) {
        return submission;
    }
    if (captured) {
        submission.recording = shared(std::move(ghost));
    } else {
        submission.encodedGhost = writeHallGhost(ghost);
        submission.entry.hasGhost = true;
        submission.entry.ghostDigest = hallGhostDigest(submission.encodedGhost);
    }
    return submission;
}

// Every board full (640 rows, a ghost on each of the 280 laps off the bridge track), in three
// generations.
HallStoreConfig fullCategory(const fs::path& folder) {
    const HallStoreConfig config(folder / "original", kTestCompatibility);
    for (std::uint8_t part = 0; part < 3; ++part) {
        Batch batch;
        for (std::uint8_t board = part; board < kHallBoardCount; board += 3) {
            for (std::uint8_t row = 0; row < kMaxHallBoardEntries; ++row) {
                batch.push_back(shared(lap(board, row, 6000 + 10 * row, false)));
            }
        }
        commitHallSubmissions(tvn::platform::systemFileSystem(), config, batch);
    }
    return config;
}

void commitTenIntoFullTable(benchmark::State& state) {
    const tvn::fixtures::TemporaryFolder folder;
    const HallStoreConfig config = fullCategory(folder.path());
    std::vector<std::vector<std::uint8_t>> generations;
    for (std::uint32_t index = 0; index < 3; ++index) {
        generations.push_back(
            tvn::fixtures::readFileBytes(OriginalHallIndex::path(config.root, index)));
    }
    // Ten laps faster than every row of one board: each pushes a row off.
    const std::uint8_t board = static_cast<std::uint8_t>(hallBoardIndex(kBoard));
    Batch batch;
    for (std::uint8_t k = 0; k < 10; ++k) {
        batch.push_back(shared(lap(board, 100 + k, 5000 + k, true)));
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (std::uint32_t index = 0; index < 3; ++index) {
            tvn::fixtures::writeFileBytes(OriginalHallIndex::path(config.root, index),
                                          generations[index]);
        }
        for (const auto& submission : batch) {
            fs::remove(config.root / "ghosts" /
                       hallGhostFileName(submission->entry.attemptIdentity));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            commitHallSubmissions(tvn::platform::systemFileSystem(), config, batch));
    }
}
BENCHMARK(commitTenIntoFullTable)->Unit(benchmark::kMillisecond);

void browseOneBoard(benchmark::State& state) {
    const tvn::fixtures::TemporaryFolder folder;
    const HallStoreConfig config = fullCategory(folder.path());
    HallStore store(config.root, kTestCompatibility, kMaxHallPendingBytes);
    for (auto _ : state) {
        const std::uint64_t request = store.requestBrowse(kBoard, {});
        std::shared_ptr<const HallBrowserRead> read;
        while (!read || read->request != request) {
            std::this_thread::yield();  // as the browser polls each frame, only faster
            read = store.latestBrowse();
        }
        if (!read->error.empty() || !read->ghostReady[19]) {
            state.SkipWithError("the browse did not load every ghost");
            break;
        }
    }
}
BENCHMARK(browseOneBoard)->Unit(benchmark::kMillisecond);

}  // namespace
