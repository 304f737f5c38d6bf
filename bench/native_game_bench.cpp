// Time of one session frame during a race in the ultrawide view (the tick and the picture), and
// of Play up to the first picture (the image build from the asset pack, the session's
// construction and its first frame's picture).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "fixtures/file_bytes.h"
#include "fixtures/synthetic_disk.h"
#include "fixtures/temporary_folder.h"
#include "game_session/native_game.h"
#include "game_session/session_race.h"
#include "gamedata/adf_import.h"
#include "gamedata/chip_ram_build.h"
#include "race/support/three_lap_drive.h"
#include "render/presentation_view.h"

namespace {

constexpr double kHostFrame = 1.0 / 60.0;
constexpr auto kUltrawide = static_cast<std::int32_t>(tvn::PresentationView::ultrawide);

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

// The first frame's picture is the session's own: the first page through the fading palette.
void playToFirstPicture(benchmark::State& state) {
    tvn::fixtures::TemporaryFolder folder;
    const auto variants = tvn::fixtures::syntheticDiskVariants();
    const auto adf = folder / "disk.adf";
    tvn::fixtures::writeFileBytes(adf, tvn::fixtures::buildSyntheticAdf());
    const auto pack = folder / "torvane.tvn-assets";
    tvn::importAdfToAssetPack(adf, pack, variants);
    for (auto _ : state) {
        tvn::NativeGame game(tvn::buildChipRamImage(pack, variants), L"", tvn::kStartWithOpening,
                             "");
        game.tick(0.0, tvn::FrameInput{});
        const auto& picture = game.displayCanvas(true, false, kUltrawide);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(playToFirstPicture)->Unit(benchmark::kMillisecond);

}  // namespace
