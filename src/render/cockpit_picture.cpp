/*
 * Paints one cockpit frame onto a 320x200 canvas from back to front, with the panel rows covering
 * the particles, chain objects, wheels and flames, and the message overlay last.
 */
#include "render/cockpit_picture.h"

#include <stdexcept>

#include "render/cockpit_layers.h"
#include "render/race_layers.h"

namespace tvn {

void paintPanelRows(const PanelRows& rows, const PaletteColours& palette,
                    PresentationCanvas& canvas) {
    if (canvas.size() != kOriginalCanvasPixels) {
        throw std::invalid_argument("Expected320x200 replay canvas");
    }
    const std::size_t first = std::size_t{kPanelFirstRow} * 320;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The low four bits pick the colour, so a value of 0x1F reads palette entry 15.
        canvas[first + i] = palette[rows[i] & 15];
    }
}

void drawCockpitLayers(const PresentationAssets& assets, const WheelSpriteSet& sprites,
                       const DustAnimationTable& dust, const ChipRamImage& startImage,
                       const CockpitLayerFrame& frame, PresentationCanvas& canvas,
                       bool paletteMode) {
    // The calls stand in paint order: moving the panel rows up would let wheels and flames show
    // over them.
    drawParticles(assets, dust, frame.particles, frame.particlePhase, canvas);
    drawChainObjects(assets, frame.chain, canvas);
    drawCockpitWheelsAndFlames(assets, frame.objects, canvas, false, true);
    paintPanelRows(frame.panelRows, assets.palette, canvas);
    if (!paletteMode) {
        drawWheelSprites(sprites, frame.wheelPlacements, frame.wheelSlot, canvas);
    }
    drawRaceMessageOverlay(startImage, assets, frame.message, canvas, false);
}

}  // namespace tvn
