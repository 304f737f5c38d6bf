// The records' per-frame work and their largest files: the ghost pose of a presentation time
// (every drawn frame, with the blend between two ticks), the Enhanced clock reading (every
// drawn frame, from two copies of 16 events), and the write and read of the longest ghost lap
// a file may hold (65,536 samples).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fixtures/synthetic_trig_tables.h"
#include "records/enhanced/enhanced_clock.h"
#include "records/ghost/ghost_lap_file.h"
#include "records/ghost/ghost_playback.h"

namespace {

using namespace tvn::runtime;

const tvn::QuarterCosineTable& cosineTable() {
    static const tvn::QuarterCosineTable table = tvn::fixtures::syntheticQuarterCosine();
    return table;
}

// A lap of `ticks` samples a tick apart, moving and turning every tick.
std::vector<GhostSample> movingSamples(std::int64_t ticks) {
    std::vector<GhostSample> samples;
    samples.reserve(static_cast<std::size_t>(ticks));
    for (std::int64_t k = 0; k < ticks; ++k) {
        GhostSample s;
        s.time = -60'000 + 120'000 * k;
        s.x = static_cast<std::uint32_t>(0x100'0000 + 2'000 * k);
        s.y = 0x1'0000;
        s.z = static_cast<std::uint32_t>(0x300'0000 - 700 * k);
        s.pitch = static_cast<std::uint16_t>(k * 3);
        s.yaw = static_cast<std::uint16_t>(k * 0x91);
        s.roll = static_cast<std::uint16_t>(k * 7);
        s.fadeWord = 0x300;
        s.segment = static_cast<std::uint8_t>(k % 100);
        samples.push_back(s);
    }
    return samples;
}

// Four queued five-minute laps, the newest started at 10 s; poses asked at 60 FPS.
void ghostPoseAtSixtyFramesASecond(benchmark::State& state) {
    GhostPlaybackQueue queue;
    for (int k = 0; k < 4; ++k) {
        auto lap = std::make_shared<RecordedLap>();
        lap->samples = movingSamples(2'500);
        lap->elapsed = 2'499 * 120'000 - 60'000;
        GhostPlayback entry;
        entry.startTime = 2'500'000 * k + 2'500'000;
        entry.lap = lap;
        queue.push_back(entry);
    }
    std::int64_t time = 10'000'000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ghostPoseOf(queue, time, true, cosineTable()));
        time += 16'667;
        if (time > 300'000'000) {
            time = 10'000'000;
        }
    }
}
BENCHMARK(ghostPoseAtSixtyFramesASecond);

EnhancedClockCopy busyCopy(std::int64_t tickStart) {
    EnhancedClock clock;
    clock.beginTick();
    for (std::uint64_t k = 0; k < kMaxEnhancedClockFrameEvents; ++k) {
        clock.observe({tickStart + 7'000 * static_cast<std::int64_t>(k), 0, k + 1, 0, 2, 0});
    }
    return clock.copy();
}

// The worst reading: two frames of 16 events each.
void enhancedClockReadingOfTwoBusyFrames(benchmark::State& state) {
    const EnhancedClockCopy first = busyCopy(0);
    const EnhancedClockCopy next = busyCopy(120'000);
    std::int64_t time = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EnhancedClock::stateAt(first, &next, time));
        time = (time + 16'667) % 240'000;
    }
}
BENCHMARK(enhancedClockReadingOfTwoBusyFrames);

GhostLap longestLap() {
    GhostLap lap;
    lap.owner = "0123456789abcdef0123456789abcdef";
    lap.track = 2;
    lap.trackIdentity = 1;
    lap.accelerationModes = 1;
    lap.lapTime = {0x09, 0x59, 0x99};
    lap.hundredths = 59'999;
    lap.samples = movingSamples(65'536);
    lap.elapsed = lap.samples.back().time - 60'000;
    lap.start = {60'000, 0, 0x300, 0, true, false};
    lap.end = {lap.elapsed + 60'000, lap.elapsed, 0x300, 0, true, false};
    return lap;
}

void writeLongestGhostLap(benchmark::State& state) {
    const GhostLap lap = longestLap();
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeGhostLap(lap));
    }
}
BENCHMARK(writeLongestGhostLap)->Unit(benchmark::kMillisecond);

void readLongestGhostLap(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = writeGhostLap(longestLap());
    for (auto _ : state) {
        benchmark::DoNotOptimize(readGhostLap(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(readLongestGhostLap)->Unit(benchmark::kMillisecond);

}  // namespace
