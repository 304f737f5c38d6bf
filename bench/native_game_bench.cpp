// Time of one session frame during a race in the ultrawide view (the tick and the picture), of
// one frame at the menus, and of Play up to the first picture (the image build from the asset
// pack, the session's construction and its first frame's picture).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/file_bytes.h"
#include "fixtures/synthetic_disk.h"
#include "fixtures/synthetic_game_data.h"
#include "fixtures/temporary_folder.h"
#include "game_session/native_game.h"
#include "game_session/session_race.h"
#include "gamedata/adf_import.h"
#include "gamedata/chip_ram_build.h"
#include "race/support/three_lap_drive.h"
#include "render/presentation/presentation_view.h"
#include "session/native_menu_input.h"

namespace {

constexpr double kHostFrame = 1.0 / 60.0;
constexpr auto kUltrawide = static_cast<std::int32_t>(tvn::PresentationView::Ultrawide);

// One host frame as the shell runs it during a race: the session's tick of 1/60 s, then its
// picture (blended at the carried remainder). A race tick falls in about every seventh frame, so
// besides the mean each run reports the median and the worst single frame and the median of the
// frames that ran a tick (in milliseconds).
void sessionRaceFrameUltrawide(benchmark::State& state) {
    auto game = tvn::test::sessionInRace(tvn::test::kFlatTrack);
    const auto controls = tvn::test::threeLapDriveControls();
    std::vector<double> frames;
    std::vector<double> tickFrames;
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
        benchmark::DoNotOptimize(canvas.data());
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        frames.push_back(ms);
        if (!result.events.empty()) {
            tickFrames.push_back(ms);
        }
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["frame_median_ms"] = median(frames);
    state.counters["frame_worst_ms"] = frames.empty() ? 0.0 : frames.back();
    state.counters["tick_frame_median_ms"] = median(tickFrames);
}
BENCHMARK(sessionRaceFrameUltrawide)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    });

// One host frame at the main menu as the shell runs it: the session's tick of 1/60 s, then its
// picture. The player moves the selection every half second (held for one frame), so that the
// frames that draw a changed page count too. Reported as the median and the worst
// frame in milliseconds of processor time and of wall time (target: 0.3 ms on one core).
void menuFrame(benchmark::State& state) {
    constexpr int kFrames = 600;
    constexpr int kFramesPerMove = 30;
    std::vector<double> cpuPerFrame;
    std::vector<double> wallPerFrame;
    int changedPictures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tvn::NativeGame game(tvn::fixtures::syntheticGameData(), L"", tvn::StartMode::Menus, "");
        // The first page fades in; the frames that matter come after.
        for (int frame = 0; frame < 120; ++frame) {
            game.tick(kHostFrame, tvn::FrameInput{});
            game.displayCanvas(true, false, kUltrawide);
        }
        cpuPerFrame.clear();
        wallPerFrame.clear();
        changedPictures = 0;
        tvn::PresentationCanvas last = game.displayCanvas(true, false, kUltrawide);
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) {
            tvn::FrameInput input;
            if (frame % kFramesPerMove == 0) {
                // Two rows down, two rows up, and again.
                input.menuFlags = frame / kFramesPerMove % 4 < 2 ? tvn::kMenuDown : tvn::kMenuUp;
            }
            const std::clock_t cpuStart = std::clock();
            const auto start = std::chrono::steady_clock::now();
            const auto result = game.tick(kHostFrame, input);
            benchmark::DoNotOptimize(result.events.data());
            const auto& canvas = game.displayCanvas(true, false, kUltrawide);
            benchmark::DoNotOptimize(canvas.data());
            const auto end = std::chrono::steady_clock::now();
            const std::clock_t cpuEnd = std::clock();
            cpuPerFrame.push_back(1000.0 * static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC);
            wallPerFrame.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            state.PauseTiming();
            changedPictures += canvas != last ? 1 : 0;
            last = canvas;
            state.ResumeTiming();
        }
    }
    const auto report = [&](std::vector<double> times, const std::string& name) {
        std::sort(times.begin(), times.end());
        state.counters["median_" + name + "_ms"] = times[times.size() / 2];
        state.counters["worst_" + name + "_ms"] = times.back();
    };
    report(cpuPerFrame, "cpu");
    report(wallPerFrame, "wall");
    state.counters["changed_pictures"] = changedPictures;
}
BENCHMARK(menuFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first frame's picture is the session's own: the first page through the fading palette.
void playToFirstPicture(benchmark::State& state) {
    tvn::fixtures::TemporaryFolder folder;
    const auto variants = tvn::fixtures::syntheticDiskVariants();
    const auto adf = folder / "disk.adf";
    tvn::fixtures::writeFileBytes(adf, tvn::fixtures::buildSyntheticAdf());
    const auto pack = folder / "torvane.tvn-assets";
    tvn::importAdfToAssetPack(adf, pack, variants);
    for (auto _ : state) {
        tvn::NativeGame game(tvn::buildChipRamImage(pack, variants), L"", tvn::StartMode::Opening,
                             "");
        game.tick(0.0, tvn::FrameInput{});
        const auto& picture = game.displayCanvas(true, false, kUltrawide);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(playToFirstPicture)->Unit(benchmark::kMillisecond);

}  // namespace
