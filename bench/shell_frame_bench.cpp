// What the window's own work costs per host frame, without GDI: the software bilinear filter
// from the ultrawide canvas to 3840 x 1080 and from the 4:3 canvas to 1920 x 1080, each on a
// canvas that changed since the last frame (so the filter runs in full), and a whole host frame
// of a race in the shell (session step, picture, placement and filter) at 3840 x 1080.
//
// Every benchmark times a fixed number of frames one by one, so that a short run (CI's
// --benchmark_min_time) still measures them all, and reports the median and the worst frame in
// milliseconds of processor time (the targets are for one core; the wall clock shows what a
// loaded machine adds) next to its targets:
//   bilinear 864 x 200 -> 3840 x 1080   median at most 1.2 ms
//   bilinear 320 x 200 -> 1920 x 1080   median at most 0.6 ms
//   shell race frame at 3840 x 1080     median at most 2 ms, worst at most 5 ms
// The first call of a filter or a session at a new size allocates its buffers; it runs before
// the timed frames, and the shell frame reports it on its own as first_ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

#include "app/bilinear_filter.h"
#include "app/display_settings.h"
#include "app/presentation_layout.h"
#include "game_session/native_game.h"
#include "game_session/session_race.h"
#include "race/support/three_lap_drive.h"
#include "render/presentation/presentation_view.h"

namespace {

constexpr double kHostFrame = 1.0 / 60.0;
constexpr int kFilterFrames = 600;
// 20 seconds of the scripted race from its start: the start, the restart crane and corners.
constexpr int kShellFrames = 1200;

// The processor and wall time of each timed frame, in milliseconds.
class FrameTimes {
public:
    explicit FrameTimes(std::size_t frames) {
        cpu_.reserve(frames);
        wall_.reserve(frames);
    }

    template <typename Frame>
    void time(Frame&& frame) {
        const std::clock_t cpuStart = std::clock();
        const auto start = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        const std::clock_t cpuEnd = std::clock();
        cpu_.push_back(1000.0 * static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC);
        wall_.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }

    // Counters median_ms and worst_ms (processor time) beside the targets, a target of 0 meaning
    // none, and the wall clock's median and worst.
    void report(benchmark::State& state, double medianTarget, double worstTarget) const {
        const auto sorted = [](std::vector<double> times) {
            std::sort(times.begin(), times.end());
            return times;
        };
        const std::vector<double> cpu = sorted(cpu_);
        const std::vector<double> wall = sorted(wall_);
        if (cpu.empty()) {
            return;
        }
        state.counters["median_ms"] = cpu[cpu.size() / 2];
        state.counters["worst_ms"] = cpu.back();
        if (medianTarget > 0.0) {
            state.counters["median_target_ms"] = medianTarget;
        }
        if (worstTarget > 0.0) {
            state.counters["worst_target_ms"] = worstTarget;
        }
        state.counters["wall_median_ms"] = wall[wall.size() / 2];
        state.counters["wall_worst_ms"] = wall.back();
    }

    const std::vector<double>& cpu() const { return cpu_; }

private:
    std::vector<double> cpu_;
    std::vector<double> wall_;
};

// A canvas of made-up colours with some variety in every row and column.
std::vector<std::uint32_t> patternedCanvas(std::int32_t width) {
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(width) * 200);
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        canvas[i] = static_cast<std::uint32_t>((i * 2654435761u) & 0xFFFFFF);
    }
    return canvas;
}

void filterChangingCanvas(benchmark::State& state, std::int32_t sourceWidth,
                          std::int32_t destinationWidth, std::int32_t destinationHeight,
                          double medianTarget) {
    std::vector<std::uint32_t> canvas = patternedCanvas(sourceWidth);
    tvn::app::BilinearFilter filter;
    filter.filter(canvas, sourceWidth, destinationWidth, destinationHeight);
    FrameTimes times(kFilterFrames);
    std::uint32_t frame = 0;
    for (auto _ : state) {
        canvas[0] = ++frame & 0xFFFFFF;  // a new picture every frame, as in a race
        times.time([&] {
            const auto& output =
                filter.filter(canvas, sourceWidth, destinationWidth, destinationHeight);
            benchmark::DoNotOptimize(output.data());
        });
    }
    if (filter.lastCallReused()) {
        state.SkipWithError("the filter reused its output; the canvas did not change");
    }
    times.report(state, medianTarget, 0.0);
}

void bilinearUltrawideTo3840x1080(benchmark::State& state) {
    filterChangingCanvas(state, 864, 3840, 1080, 1.2);
}
BENCHMARK(bilinearUltrawideTo3840x1080)->Unit(benchmark::kMillisecond)->Iterations(kFilterFrames);

void bilinearOriginalTo1920x1080(benchmark::State& state) {
    filterChangingCanvas(state, 320, 1920, 1080, 0.6);
}
BENCHMARK(bilinearOriginalTo1920x1080)->Unit(benchmark::kMillisecond)->Iterations(kFilterFrames);

// One host frame of the shell during a race, ultrawide in a 3840 x 1080 client with Fit and
// bilinear filtering: the session's tick of 1/60 s, its picture, where it goes and the filter
// (only GDI's copy to the window is left out).
void shellRaceFrameUltrawide(benchmark::State& state) {
    tvn::app::DisplaySettings settings;
    settings.scaling = tvn::app::ScalingMode::Fit;
    settings.filtering = tvn::app::FilteringMode::Bilinear;
    settings.aspect = tvn::app::AspectMode::Ultrawide;
    constexpr auto kUltrawide = static_cast<std::uint32_t>(tvn::PresentationView::Ultrawide);
    auto game = tvn::test::sessionInRace(tvn::test::kFlatTrack);
    const auto controls = tvn::test::threeLapDriveControls();
    tvn::app::BilinearFilter filter;
    const auto frame = [&] {
        const auto result =
            game->tick(kHostFrame, tvn::test::raceFrame(controls[game->liveSession().tickCount()]));
        benchmark::DoNotOptimize(result.events.data());
        const auto& canvas = game->displayCanvas(true, false, kUltrawide);
        const std::int32_t width = tvn::app::canvasWidthOfPixelCount(canvas.size());
        const tvn::app::PresentationRect drawn = tvn::app::canvasDestination(
            tvn::app::presentationRect(3840, 1080, settings, width), width);
        const auto& output = filter.filter(canvas, width, drawn.width, drawn.height);
        benchmark::DoNotOptimize(output.data());
    };
    FrameTimes first(1);
    first.time(frame);
    FrameTimes times(kShellFrames);
    for (auto _ : state) {
        if (game->isRaceStopped() || game->liveSession().tickCount() >= controls.size()) {
            state.SkipWithError("the scripted race ended inside the timed frames");
            break;
        }
        times.time(frame);
    }
    times.report(state, 2.0, 5.0);
    state.counters["first_ms"] = first.cpu().front();
}
BENCHMARK(shellRaceFrameUltrawide)->Unit(benchmark::kMillisecond)->Iterations(kShellFrames);

}  // namespace
