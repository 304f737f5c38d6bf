#pragma once

#include <cstdint>
#include <vector>

#include "common/chip_ram_image.h"
#include "race/rules/cockpit_effects_outputs.h"
#include "race/rules/wheel_animation_state.h"
#include "render/cockpit/cockpit_panel_image.h"
#include "render/layers/chain_objects.h"
#include "render/layers/dust_animation_table.h"
#include "render/layers/message_overlay.h"
#include "render/layers/software_object_frame.h"
#include "render/layers/wheel_sprite_placements.h"
#include "render/layers/wheel_sprite_set.h"
#include "render/presentation/presentation_assets.h"
#include "render/presentation/presentation_canvas.h"

namespace tvn {

// What the 2D layers of one race picture draw of one tick.
struct CockpitLayerFrame {
    SoftwareObjectFrame objects;
    ParticleList particles;
    std::uint8_t particlePhase = 0;
    std::vector<ChainObjectEntry> chain;
    PanelRows panelRows{};
    WheelSpritePlacements wheelPlacements{};
    WheelAnimationState wheelSlot;
    MessageOverlaySnapshot message;

    friend bool operator==(const CockpitLayerFrame&, const CockpitLayerFrame&) = default;
};

// Rows 168..199 of a 320-wide layer from the panel's palette indices.
void paintPanelRows(const PanelRows& rows, const PaletteColours& palette,
                    PresentationCanvas& canvas);

// The 2D layers of the original view over a canvas that already holds the cockpit picture and
// the 3D view, in the race picture's order: particles, start chain, body, wheels and flames,
// the panel rows, the wheel sprites (not in palette mode: their colours are no palette
// entries) and the message without its box, read from `startImage`.
void drawCockpitLayers(const PresentationAssets& assets, const WheelSpriteSet& sprites,
                       const DustAnimationTable& dust, const ChipRamImage& startImage,
                       const CockpitLayerFrame& frame, PresentationCanvas& canvas,
                       bool paletteMode);

}  // namespace tvn
