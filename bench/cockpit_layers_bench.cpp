// What the race picture's 2D layers cost: the cockpit picture, then particles, start chain,
// body, wheels and flames, damage strip, panel rows, wheel sprites and the in-race message of
// one 320 x 200 picture, over the synthetic payload's assets. Reported as the median per picture
// and as its share of a 60 Hz frame (16.67 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "fixtures/synthetic_disk.h"
#include "gamedata/chip_ram_build.h"
#include "render/cockpit/cockpit_layers.h"
#include "render/cockpit/cockpit_picture.h"
#include "render/layers/chain_objects.h"
#include "render/layers/wheel_animation.h"

namespace {

using namespace tvn;

struct Picture {
    std::vector<std::uint8_t> payload = fixtures::buildSyntheticPayload();
    std::unique_ptr<ChipRamImage> image = loadPreparedImage(payload);
    PresentationAssets assets;
    WheelSpriteSet sprites;
    DustAnimationTable dust;
    CockpitLayerFrame frame;

    Picture() {
        assets = buildPresentationAssets(payload, image->bytes());
        sprites = decodeWheelSprites(image->bytes());
        dust = readDustAnimationTable(*image);
        frame.objects = captureSoftwareObjects(image->bytes());
        frame.objects.wheelRotationFrame = 1;
        frame.objects.flameOn = 1;
        frame.objects.flameFrame = 2;
        // A busy tick: sixteen sparks and sixteen dust puffs across the view.
        for (std::uint8_t slot = 0; slot < 32; ++slot) {
            frame.particles.push_back({static_cast<std::uint16_t>(8 * slot),
                                       static_cast<std::uint16_t>(20 + 3 * slot), slot,
                                       static_cast<std::uint8_t>(slot % 2), 0, 0});
        }
        frame.particlePhase = 5;
        std::uint16_t chain = 0x0478;  // hanging 0x78 rows down
        frame.chain = stepChainObjects(1, chain, frame.objects);
        frame.panelRows = CockpitPanelImage(*image, true).capturePanelRows(0);
        frame.wheelPlacements = readWheelSpritePlacements(sprites, image->bytes());
        frame.wheelSlot.leftSprite = sprites.addresses[0];
        frame.wheelSlot.rightSprite = sprites.addresses[5];
        frame.message = captureMessageOverlay(*image);
        frame.message.shown = 0x80;
        frame.message.suppressed = 0;
        frame.message.state = 0;
        frame.message.firstEntry = 8;
        frame.message.entryCount = 4;
    }
};

void cockpitLayers(benchmark::State& state) {
    const Picture picture;
    PresentationCanvas canvas;
    std::vector<double> perPicture;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drawOriginalBackground(picture.assets, canvas);
        drawCockpitLayers(picture.assets, picture.sprites, picture.dust, *picture.image,
                          picture.frame, canvas, false);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(canvas.data());
        perPicture.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::nth_element(perPicture.begin(), perPicture.begin() + perPicture.size() / 2,
                     perPicture.end());
    const double median = perPicture[perPicture.size() / 2];
    state.counters["median_us_per_picture"] = median;
    state.counters["share_of_60hz_frame_percent"] = 100.0 * median / 16'666.67;
}

}  // namespace

BENCHMARK(cockpitLayers)->Unit(benchmark::kMicrosecond);
