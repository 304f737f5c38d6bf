/*
 * Lays the two-dimensional parts of one race picture over a 320x200 canvas that already holds the
 * background. drawCockpitLayers runs the painters one after another, so their order decides what
 * covers what, and paintPanelRows is its step for the panel rows.
 */
#include "render/cockpit/cockpit_picture.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "render/cockpit/cockpit_layers.h"
#include "render/layers/race_layers.h"

namespace tvn {

void paintPanelRows(const PanelRows& rows, const PaletteColours& palette,
                    PresentationCanvas& canvas) {
    if (canvas.size() != kOriginalCanvasPixels) {
        throw std::invalid_argument("Expected320x200 replay canvas");
    }
    // Two pixels a lookup: the colours of every pair of indices side by side, as the canvas
    // holds them. The 256 pairs cost far less than the panel's 10,240 single lookups save.
    std::array<std::array<std::uint32_t, 2>, 256> pairs;
    for (std::size_t second = 0; second < 16; ++second) {
        for (std::size_t first = 0; first < 16; ++first) {
            pairs[second * 16 + first] = {palette[first], palette[second]};
        }
    }
    // The panel starts at pixel 168 * 320 = 53,760, and its 10,240 pixels end exactly at the
    // canvas's 64,000.
    std::uint32_t* to = &canvas[std::size_t{kPanelFirstRow} * 320];
    // The loop reads rows[i + 1], so an odd length would run past the end.
    static_assert(std::tuple_size_v<PanelRows> % 2 == 0);
    for (std::size_t i = 0; i < rows.size(); i += 2) {
        // Index 5 followed by 12 gives 5 + 12 * 16 = 197, the entry holding palette[5] and then
        // palette[12].
        const std::size_t pair = (rows[i] & 15u) | ((rows[i + 1] & 15u) << 4);
        std::memcpy(to + i, pairs[pair].data(), sizeof(pairs[pair]));
    }
}

void drawCockpitLayers(const PresentationAssets& assets, const WheelSpriteSet& sprites,
                       const DustAnimationTable& dust, const ChipRamImage& startImage,
                       const CockpitLayerFrame& frame, PresentationCanvas& canvas,
                       bool paletteMode) {
    drawParticles(assets, dust, frame.particles, frame.particlePhase, canvas);
    drawChainObjects(assets, frame.chain, canvas);
    drawCockpitWheelsAndFlames(assets, frame.objects, canvas, false, true);
    // This overwrites rows 168..199 completely, so only the wheel sprites and the message can
    // still appear over the panel.
    paintPanelRows(frame.panelRows, assets.palette, canvas);
    if (!paletteMode) {
        drawWheelSprites(sprites, frame.wheelPlacements, frame.wheelSlot, canvas);
    }
    drawRaceMessageOverlay(startImage, assets, frame.message, canvas, false);
}

}  // namespace tvn
