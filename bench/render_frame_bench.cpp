// What the track costs per frame: building the near frame and painting the whole draw list (far
// track, horizon and mountains, near queue) for a 600-pose camera path along the synthetic lap
// (segments 0..3 straight, into the turn of 4), in each of the four views. Reported as the
// median per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "render/near/near_track_frame.h"
#include "render/near/near_track_points.h"
#include "render/near_track_frame_scene.h"
#include "render/track/race_frame_assembly.h"

namespace {

using tvn::render_test::NearScene;

constexpr int kPoses = 600;

std::vector<NearScene> cameraPath(const tvn::NearViewPadding& view) {
    std::vector<NearScene> scenes;
    scenes.reserve(kPoses);
    for (int i = 0; i < kPoses; ++i) {
        // From row 3 to row 7 of column 2, weaving across the road and turning a little.
        const std::uint32_t x =
            (2u << 23) + ((900u + static_cast<std::uint32_t>(i % 40) * 6) << 12);
        const std::uint32_t z = (3u << 23) + static_cast<std::uint32_t>(i) * ((4u << 23) / kPoses);
        const auto heading = static_cast<std::uint16_t>(((i % 64) - 32) * 24);
        scenes.push_back(tvn::render_test::nearSceneAt(x, z, heading, 0, view));
    }
    return scenes;
}

void trackDrawList(benchmark::State& state) {
    const tvn::NearViewPadding view = tvn::render_test::kViews[state.range(0)].padding;
    const std::vector<NearScene> path = cameraPath(view);
    std::vector<double> perFrame;
    perFrame.reserve(path.size() * 4);
    std::size_t commands = 0;
    for (auto _ : state) {
        for (const NearScene& pose : path) {
            NearScene scene = pose;
            const auto start = std::chrono::steady_clock::now();
            const tvn::NearTrackFrame frame =
                tvn::buildNearTrackFrame(scene.track, scene.linkFlags, scene.inputs, scene.state);
            const tvn::TrackDrawList list =
                tvn::paintTrackFrame(frame, scene.inputs.painter, tvn::polarTablesOf(scene.track),
                                     scene.mesh, scene.state, scene.mountains, scene.heading,
                                     scene.inputs.transform, tvn::OpponentViewRecord{}, false);
            const auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(list.commands.data());
            commands += list.commands.size();
            perFrame.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::nth_element(perFrame.begin(), perFrame.begin() + perFrame.size() / 2, perFrame.end());
    state.counters["median_us_per_frame"] = perFrame[perFrame.size() / 2];
    state.counters["commands_per_frame"] =
        static_cast<double>(commands) / static_cast<double>(perFrame.size());
    state.SetLabel(tvn::render_test::kViews[state.range(0)].name);
}

BENCHMARK(trackDrawList)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
