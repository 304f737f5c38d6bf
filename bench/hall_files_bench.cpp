// What the Hall archive's file work costs: reading and choosing the three generations of a full
// Original table (the first step of every browse and commit, under the category lock), writing
// the next generation over them (three files flushed to the device), and decoding the largest
// Hall ghost (65,536 samples, 2.4 MB) that loading a row's ghost may meet.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixtures/temporary_folder.h"
#include "platform/file_system.h"
#include "records/hall/hall_ghost_file.h"
#include "records/hall/hall_index_file.h"

namespace {

using namespace tvn::runtime;

// The table, the store configurations and the ghost all take this one value, so everything the
// benchmarks write and read back agrees on it.
constexpr HallCompatibility kCompatibility{.contentId = 0x1234, .rulesId = 1};

// 640 entries with 12-character names and ghosts on every lap entry: the largest table.
HallOfFame fullTable() {
    HallOfFame table(kCompatibility);
    for (std::uint32_t index = 0; index < kHallBoardCount; ++index) {
        const HallBoardKey key = hallBoardKeyFromIndex(index);
        for (std::uint8_t row = 0; row < 20; ++row) {
            HallEntry entry;
            // Row and board together make each identity distinct: board 3, row 4 gives a first
            // byte of 3 and 5 in all the others.
            entry.attemptIdentity.fill(static_cast<std::uint8_t>(row + 1));
            entry.attemptIdentity[0] = static_cast<std::uint8_t>(index);
            entry.boardKey = key;
            entry.displayName = "ABCDEFGHIJKL";
            // The middle field is binary-coded decimal, so row 17 becomes 0x17, and a board's
            // times rise with the row without repeating.
            entry.time = {0x02, static_cast<std::uint8_t>(row / 10 << 4 | row % 10), 0};
            entry.hasGhost = key.raceKind == 0;
            // A filler digest: only the index is written here, with no ghost files behind its
            // entries.
            entry.ghostDigest.fill(0xAB);
            table.insert(entry);
        }
    }
    return table;
}

// Each round reads what the folder holds, selects from it and publishes on top, starting from an
// empty folder. The counter only sets the number of rounds.
void writeGenerations(const HallStoreConfig& config) {
    for (std::uint32_t generation = 1; generation <= 3; ++generation) {
        HallGenerationSet set =
            OriginalHallIndex::readGenerations(tvn::platform::systemFileSystem(), config);
        OriginalHallIndex::select(config, set);
        OriginalHallIndex::publishNext(tvn::platform::systemFileSystem(), config, set, fullTable());
    }
}

void readFullTableGenerations(benchmark::State& state) {
    tvn::fixtures::TemporaryFolder root;
    const HallStoreConfig config(root.path(), kCompatibility);
    writeGenerations(config);
    for (auto _ : state) {
        HallGenerationSet set =
            OriginalHallIndex::readGenerations(tvn::platform::systemFileSystem(), config);
        OriginalHallIndex::select(config, set);
        benchmark::DoNotOptimize(set.table);
    }
}
BENCHMARK(readFullTableGenerations)->Unit(benchmark::kMillisecond);

void publishFullTableGeneration(benchmark::State& state) {
    tvn::fixtures::TemporaryFolder root;
    const HallStoreConfig config(root.path(), kCompatibility);
    writeGenerations(config);
    // Built once outside the loop, so filling the table is not timed.
    const HallOfFame table = fullTable();
    for (auto _ : state) {
        // Every publish changes the folder, so the set is read and selected afresh each time. The
        // figure therefore covers reading and selecting as well as writing.
        HallGenerationSet set =
            OriginalHallIndex::readGenerations(tvn::platform::systemFileSystem(), config);
        OriginalHallIndex::select(config, set);
        benchmark::DoNotOptimize(
            OriginalHallIndex::publishNext(tvn::platform::systemFileSystem(), config, set, table));
    }
}
BENCHMARK(publishFullTableGeneration)->Unit(benchmark::kMillisecond);

void readLargestHallGhost(benchmark::State& state) {
    HallGhost ghost;
    ghost.compatibility = kCompatibility;
    ghost.attemptIdentity.fill(0x44);
    ghost.boardKey = {.track = 2};
    ghost.time = {0x09, 0x59, 0x99};
    ghost.samples.resize(65'536);
    for (std::size_t k = 0; k < ghost.samples.size(); ++k) {
        // Widened before multiplying, because the last sample's time, 65,535 * 120,000 =
        // 7,864,200,000, does not fit in 32 bits.
        ghost.samples[k].time = static_cast<std::int64_t>(k) * 120'000;
        ghost.samples[k].x = static_cast<std::uint32_t>(k * 4096);
    }
    // Must follow the loop, since the lap time is the last sample's time; the end record below
    // repeats it.
    ghost.lapTime = ghost.samples.back().time;
    ghost.end = {
        .frameTime = ghost.lapTime, .crossingTime = ghost.lapTime, .hundredthsEstimate = 12};
    // Encoded once in memory, so the loop times decoding alone, without file access.
    const std::vector<std::uint8_t> bytes = writeHallGhost(ghost);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readHallGhost(bytes));
    }
    // Throughput counts encoded bytes, not the size of the decoded samples.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(readLargestHallGhost)->Unit(benchmark::kMillisecond);

}  // namespace
