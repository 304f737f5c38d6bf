// One host frame of a live race in the ultrawide view, the whole composition included: the 3D
// area (sky and ground, mountains, far and near track rebuilt for the wide view, road mesh
// pass), the ghost car with its depth, the widescreen frame and translucent cage, the 2D layers
// and the blend between the two newest ticks. The camera path is 600 host frames at 60 frames a
// second through the scripted race's straight and corner (ticks 60 to 143), the race advancing a
// tick whenever the blend fraction passes 1; only the picture is timed, the race's start is not.
// Reported as the median and the worst frame in milliseconds of processor time and of wall time
// (targets: 0.25 ms median, 0.6 ms worst on one core, the race's first picture included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "live/live_session.h"
#include "race/support/race_ready_image.h"
#include "race/support/scripted_races.h"
#include "race/support/three_lap_drive.h"

namespace {

constexpr int kFrames = 600;
constexpr std::size_t kFirstTick = 60;
constexpr double kFramesPerTick = 0.12 * 60.0;
constexpr double kTargetMedianMs = 0.25;
constexpr double kTargetWorstMs = 0.6;

// The ghost 30 units ahead of the newest frame's camera along the straight's heading.
tvn::runtime::GhostPose ghostAhead(const tvn::LiveSession& session) {
    const tvn::PresentationPose& pose = session.presentationFrames().back().pose;
    const auto unit = [](std::uint32_t word) { return static_cast<std::int32_t>(word) / 65536.0; };
    return tvn::runtime::GhostPose{
        unit(pose.cameraX) - 30.0, unit(pose.cameraY), unit(pose.cameraZ), 0, pose.yaw, 0, 0.0};
}

void ultrawideRacePicture(benchmark::State& state) {
    const std::vector<std::uint32_t> controls = tvn::test::threeLapDriveControls();
    const tvn::GhostFadeSettings fade{0.36, 10.0, 24.0};
    tvn::PresentationViewRequest request;
    request.view = tvn::PresentationView::Ultrawide;
    std::vector<double> perFrame;
    std::vector<double> cpuPerFrame;
    perFrame.reserve(kFrames);
    cpuPerFrame.reserve(kFrames);
    for (auto _ : state) {
        state.PauseTiming();
        tvn::LiveSession session;
        session.beginLiveScene(tvn::test::startedRaceWithCockpit(false),
                               tvn::test::syntheticGamePayload(), L"");
        std::size_t ran = 0;
        while (ran < kFirstTick) {
            session.advanceLiveTick(controls[ran++], 0, 0);
        }
        perFrame.clear();
        cpuPerFrame.clear();
        double fraction = 0.0;
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) {
            fraction += 1.0 / kFramesPerTick;
            if (fraction >= 1.0) {
                fraction -= 1.0;
                session.advanceLiveTick(controls[ran++], 0, 0);
            }
            const tvn::runtime::GhostPose ghost = ghostAhead(session);
            const std::clock_t cpuStart = std::clock();
            const auto start = std::chrono::steady_clock::now();
            const tvn::PresentationCanvas& canvas =
                session.renderView(fraction, request, ghost, fade);
            const auto end = std::chrono::steady_clock::now();
            const std::clock_t cpuEnd = std::clock();
            benchmark::DoNotOptimize(canvas.data());
            cpuPerFrame.push_back(1000.0 * static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC);
            perFrame.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    // The processor time of the one thread is what the targets are about; the wall clock shows
    // what a loaded machine adds.
    // The 99th percentile leaves out the six slowest frames, which on a busy machine are mostly
    // the scheduler's; the worst stays the figure the target names.
    const auto report = [&](std::vector<double> times, const char* name) {
        const std::string prefix(name);
        std::sort(times.begin(), times.end());
        state.counters["median_" + prefix + "_ms"] = times[times.size() / 2];
        state.counters["p99_" + prefix + "_ms"] = times[times.size() * 99 / 100];
        state.counters["worst_" + prefix + "_ms"] = times.back();
    };
    // The race's start prepares every buffer and per-race plan, outside the timed frames; the
    // first picture, which would pay for any that were missed, is in the worst figure and is
    // reported on its own too.
    state.counters["first_cpu_ms"] = cpuPerFrame.front();
    state.counters["worst_after_first_cpu_ms"] =
        *std::max_element(cpuPerFrame.begin() + 1, cpuPerFrame.end());
    report(cpuPerFrame, "cpu");
    report(perFrame, "wall");
    state.counters["target_median_ms"] = kTargetMedianMs;
    state.counters["target_worst_ms"] = kTargetWorstMs;
}

BENCHMARK(ultrawideRacePicture)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
