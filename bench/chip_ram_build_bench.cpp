// Time of what Play costs before the first menu: reading and validating the asset pack
// (three SHA-256 digests of the payload) and preparing the Chip RAM image from it.
#include <benchmark/benchmark.h>

#include "fixtures/file_bytes.h"
#include "fixtures/synthetic_disk.h"
#include "fixtures/temporary_folder.h"
#include "gamedata/adf_import.h"
#include "gamedata/asset_pack.h"
#include "gamedata/chip_ram_build.h"

namespace {

void readPackAndPrepareImage(benchmark::State& state) {
    tvn::fixtures::TemporaryFolder folder;
    const auto variants = tvn::fixtures::syntheticDiskVariants();
    const auto adf = folder / "disk.adf";
    tvn::fixtures::writeFileBytes(adf, tvn::fixtures::buildSyntheticAdf());
    const auto pack = folder / "torvane.tvn-assets";
    tvn::importAdfToAssetPack(adf, pack, variants);

    for (auto _ : state) {
        const auto payload = tvn::readAssetPack(pack, variants);
        auto image = tvn::loadPreparedImage(payload);
        benchmark::DoNotOptimize(image->bytes().data());
    }
}
BENCHMARK(readPackAndPrepareImage)->Unit(benchmark::kMillisecond);

void prepareImage(benchmark::State& state) {
    const auto payload = tvn::fixtures::buildSyntheticPayload();
    for (auto _ : state) {
        auto image = tvn::loadPreparedImage(payload);
        benchmark::DoNotOptimize(image->bytes().data());
    }
}
BENCHMARK(prepareImage)->Unit(benchmark::kMillisecond);

}  // namespace
