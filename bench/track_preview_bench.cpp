// Time of building one track preview, as the menus do before a race: a private copy of the
// image, the track (and on track 5 the bridge) read from it, the background and name, and the
// near painter run cell by cell over the whole track with the rasteriser. Built on the UI
// thread, it should stay well inside one host frame's budget (target: under 20 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fixtures/synthetic_disk.h"
#include "gamedata/chip_ram_build.h"
#include "session/image_preparation.h"
#include "session/new_game_state.h"
#include "session/track_preview.h"
#include "session/track_preview_cache.h"

namespace {

void buildOnePreview(benchmark::State& state) {
    const std::vector<std::uint8_t> payload = tvn::fixtures::buildSyntheticPayload();
    std::unique_ptr<tvn::ChipRamImage> image = tvn::loadPreparedImage(payload);
    tvn::initialiseNewGameState(*image);
    tvn::prepareImageForMenus(*image);
    image->writeByte(0x1CA33, static_cast<std::uint8_t>(state.range(0)));
    tvn::loadTrackForPreview(*image);
    tvn::TrackPreviewHolder holder;
    for (auto _ : state) {
        tvn::buildTrackPreview(holder, *image, static_cast<std::uint16_t>(state.range(1)));
        benchmark::DoNotOptimize(holder->pixels.data());
    }
}
BENCHMARK(buildOnePreview)
    ->ArgNames({"track", "view"})
    ->Args({0, 0})
    ->Args({5, 0})
    ->Args({5, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
