// What the save store costs: the time from queuing a career of 1 MiB to its commit being on disk
// (three generations read and rewritten, every file flushed), and how many small queued jobs the
// writer commits per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fixtures/temporary_folder.h"
#include "platform/file_system.h"
#include "storage/checkpoint_fields.h"
#include "storage/save_store.h"
#include "storage/saved_file_envelope.h"

namespace {

using tvn::runtime::SavedGameEntry;
using tvn::runtime::SavedGameFileState;
using tvn::runtime::SaveFileServices;
using tvn::runtime::SaveStore;

SaveFileServices benchServices() {
    SaveFileServices services{tvn::platform::systemFileSystem(), {}, {}};
    // A ghost payload is taken as it is: the store's own work is measured, not a record reader.
    services.readers.set(tvn::runtime::kGhostFileKind,
                         [](std::span<const std::uint8_t>) { return SavedGameFileState::Valid; });
    return services;
}

SavedGameEntry benchCareer() {
    SavedGameEntry entry;
    entry.identity = "0123456789abcdef0123456789abcdef";
    entry.name = "Bench";
    entry.league = 11;
    return entry;
}

void commitOneMebibyteCareer(benchmark::State& state) {
    tvn::fixtures::TemporaryFolder root;
    SaveStore store(benchServices(), root.path(), {});
    std::vector<std::uint8_t> checkpoint(1 << 20);
    for (std::size_t i = 0; i < checkpoint.size(); ++i) {
        checkpoint[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    }
    SavedGameEntry entry = benchCareer();
    // Two saves first, so that every measured commit reads and rewrites all three generations.
    for (int i = 0; i < 2; ++i) {
        entry.folder = store.saveCareer(entry, checkpoint);
        store.waitUntilIdle();
    }
    for (auto _ : state) {
        checkpoint[0]++;
        entry.folder = store.saveCareer(entry, checkpoint);
        if (!store.waitUntilIdle()) {
            state.SkipWithError("the career was not saved");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(checkpoint.size()));
}
BENCHMARK(commitOneMebibyteCareer)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 ghosts of 64 bytes queued at once, each its own file: the first round writes new files,
// later rounds also rotate a backup.
void commitThousandQueuedSmallJobs(benchmark::State& state) {
    constexpr int kJobs = 1000;
    tvn::fixtures::TemporaryFolder root;
    SaveStore store(benchServices(), root.path(), {});
    const auto folder = store.root() / "careers" / "Bench-01234567" / "personal-bests" / "original";
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < kJobs; ++i) {
        paths.push_back(folder / (std::to_string(i) + "-normal.tvn-ghost"));
    }
    std::uint32_t round = 0;
    for (auto _ : state) {
        ++round;
        for (const auto& path : paths) {
            std::vector<std::uint8_t> payload;
            tvn::runtime::appendCheckpointU32(payload, round);
            payload.resize(64, 0xA5);
            store.enqueueSave(path, tvn::runtime::SaveJobKind::Ghost, std::move(payload));
        }
        if (!store.waitUntilIdle()) {
            state.SkipWithError("a job was not saved");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(commitThousandQueuedSmallJobs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
