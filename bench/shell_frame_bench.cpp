// What the window's own work costs per host frame, without GDI: the software bilinear filter
// from the ultrawide canvas to a 3840 x 1080 client and from the 4:3 canvas to 1920 x 1080, each
// on a canvas that changed since the last frame (so the filter runs in full), and a whole host
// frame of a race in the shell (session step, picture, placement and filter) at 3840 x 1080.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "app/bilinear_filter.h"
#include "app/display_settings.h"
#include "app/presentation_layout.h"
#include "race/support/three_lap_drive.h"
#include "render/presentation_view.h"
#include "session/game/native_game.h"
#include "session/game/session_race.h"

namespace {

constexpr double kHostFrame = 1.0 / 60.0;

// A canvas of made-up colours with some variety in every row and column.
std::vector<std::uint32_t> patternedCanvas(std::int32_t width) {
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(width) * 200);
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        canvas[i] = static_cast<std::uint32_t>((i * 2654435761u) & 0xFFFFFF);
    }
    return canvas;
}

void filterChangingCanvas(benchmark::State& state, std::int32_t sourceWidth,
                          std::int32_t destinationWidth, std::int32_t destinationHeight) {
    std::vector<std::uint32_t> canvas = patternedCanvas(sourceWidth);
    tvn::app::BilinearFilter filter;
    std::uint32_t frame = 0;
    for (auto _ : state) {
        canvas[0] = ++frame & 0xFFFFFF;  // a new picture every frame, as in a race
        const auto& output =
            filter.filter(canvas, sourceWidth, destinationWidth, destinationHeight);
        benchmark::DoNotOptimize(output.data());
    }
    if (filter.lastCallReused()) {
        state.SkipWithError("the filter reused its output; the canvas did not change");
    }
}

// Target: under 4 ms.
void bilinearUltrawideTo3840x1080(benchmark::State& state) {
    filterChangingCanvas(state, 864, 3840, 1080);
}
BENCHMARK(bilinearUltrawideTo3840x1080)->Unit(benchmark::kMillisecond);

// Target: under 2 ms.
void bilinearOriginalTo1920x1080(benchmark::State& state) {
    filterChangingCanvas(state, 320, 1920, 1080);
}
BENCHMARK(bilinearOriginalTo1920x1080)->Unit(benchmark::kMillisecond);

// One host frame of the shell during a race, ultrawide in a 3840 x 1080 client with Fit and
// bilinear filtering: the session's tick of 1/60 s, its picture, where it goes and the filter
// (only GDI's copy to the window is left out). Besides the mean, the median and the worst frame.
void shellRaceFrameUltrawide(benchmark::State& state) {
    tvn::app::DisplaySettings settings;
    settings.scaling = tvn::app::ScalingMode::Fit;
    settings.filtering = tvn::app::FilteringMode::Bilinear;
    settings.aspect = tvn::app::AspectMode::Ultrawide;
    constexpr auto kUltrawide = static_cast<std::uint32_t>(tvn::PresentationView::ultrawide);
    auto game = tvn::test::sessionInRace(tvn::test::kFlatTrack);
    const auto controls = tvn::test::threeLapDriveControls();
    tvn::app::BilinearFilter filter;
    std::vector<double> frames;
    for (auto _ : state) {
        if (game->isRaceStopped() || game->liveSession().tickCount() >= controls.size()) {
            state.PauseTiming();
            game = tvn::test::sessionInRace(tvn::test::kFlatTrack);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        const auto result =
            game->tick(kHostFrame, tvn::test::raceFrame(controls[game->liveSession().tickCount()]));
        benchmark::DoNotOptimize(result.events.data());
        const auto& canvas = game->displayCanvas(true, false, kUltrawide);
        const std::int32_t width = tvn::app::canvasWidthOfPixelCount(canvas.size());
        const tvn::app::PresentationRect drawn = tvn::app::canvasDestination(
            tvn::app::presentationRect(3840, 1080, settings, width), width);
        const auto& output = filter.filter(canvas, width, drawn.width, drawn.height);
        benchmark::DoNotOptimize(output.data());
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    if (!frames.empty()) {
        std::sort(frames.begin(), frames.end());
        state.counters["frame_median_ms"] = frames[frames.size() / 2];
        state.counters["frame_worst_ms"] = frames.back();
    }
}
BENCHMARK(shellRaceFrameUltrawide)->Unit(benchmark::kMillisecond);

}  // namespace
