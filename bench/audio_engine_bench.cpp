// The audio thread's real-time budget: one 480-frame buffer is 10 ms of sound and must be
// rendered well within that. Renders a minute of the scripted race (its 45 ticks repeated,
// one tick event every 12 buffers as the game hands them over) and reports the cost per
// output frame and the slowest buffer, and how many times faster than real time the processor
// time of the rendering is (target: at least 2,000 times).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "audio/audio_engine.h"
#include "audio/audio_output.h"
#include "scripted_audio_session.h"

namespace {

constexpr std::size_t kBuffersPerMinute = 60 * 100;
constexpr std::size_t kBuffersPerTick = 12;
constexpr double kNanosecondsPerFrame = 1e9 / 48'000.0;
constexpr double kTargetTimesRealTime = 2'000.0;

void renderScriptedMinute(benchmark::State& state) {
    const tvn::AudioSampleCapture capture = tvn::audio_test::buildScriptedCapture();
    const std::vector<tvn::AudioTickEvent> events = tvn::audio_test::buildScriptedRace(capture);
    std::array<std::int16_t, 2 * tvn::AudioOutput::kFramesPerBuffer> buffer{};
    std::chrono::nanoseconds total{0};
    std::chrono::nanoseconds worst{0};
    std::uint64_t frames = 0;
    std::clock_t cpu = 0;
    for (auto _ : state) {
        tvn::AudioEngine engine(capture);
        const std::clock_t cpuStart = std::clock();
        for (std::size_t b = 0; b < kBuffersPerMinute; ++b) {
            if (b % kBuffersPerTick == 0) {
                engine.applyTickEvent(events[(b / kBuffersPerTick) % events.size()]);
            }
            const auto start = std::chrono::steady_clock::now();
            engine.renderInto(buffer);
            const auto spent = std::chrono::steady_clock::now() - start;
            benchmark::DoNotOptimize(buffer.data());
            total += spent;
            worst = std::max(worst, std::chrono::duration_cast<std::chrono::nanoseconds>(spent));
        }
        cpu += std::clock() - cpuStart;
        frames += kBuffersPerMinute * tvn::AudioOutput::kFramesPerBuffer;
    }
    const double cpuNanosecondsPerFrame =
        1e9 * static_cast<double>(cpu) / CLOCKS_PER_SEC / static_cast<double>(frames);
    state.counters["ns_per_frame"] =
        static_cast<double>(total.count()) / static_cast<double>(frames);
    // Processor time, which a loaded machine does not inflate as it does the wall clock.
    state.counters["cpu_ns_per_frame"] = cpuNanosecondsPerFrame;
    state.counters["times_real_time"] = kNanosecondsPerFrame / cpuNanosecondsPerFrame;
    state.counters["target_times_real_time"] = kTargetTimesRealTime;
    state.counters["worst_buffer_us"] = static_cast<double>(worst.count()) / 1000.0;
    // The share of the 10 ms a buffer plays for that the slowest one took to render.
    state.counters["worst_of_budget_pct"] = static_cast<double>(worst.count()) / 100'000.0;
}
BENCHMARK(renderScriptedMinute)->Unit(benchmark::kMillisecond);

}  // namespace
