#pragma once

#include <cstdint>
#include <vector>

#include "common/chip_ram_image.h"
#include "race/rules/cockpit_effects_outputs.h"
#include "race/rules/wheel_animation_state.h"
#include "render/layers/chain_objects.h"
#include "render/layers/dust_animation_table.h"
#include "render/layers/message_overlay.h"
#include "render/layers/software_object_frame.h"
#include "render/layers/wheel_sprite_placements.h"
#include "render/layers/wheel_sprite_set.h"
#include "render/presentation/presentation_assets.h"
#include "render/presentation/presentation_canvas.h"

// The small layers on top of the cockpit: the wheel sprites, the sparks and dust, the start
// chain and the in-race message, each onto a 320 x 200 layer, with the blend rules that move
// the three moving ones between two ticks (A the older, B the newer, the fraction from 0 at A
// to 1 at B). Failures are std::invalid_argument with fixed texts; what was drawn before stays.
namespace tvn {

// The slot's right sprite, then its left one. Address 0 and the empty sprite 0xF4B4 draw
// nothing; any other address not among the set's twelve is refused.
void drawWheelSprites(const WheelSpriteSet& sprites, const WheelSpritePlacements& placements,
                      const WheelAnimationState& slot, PresentationCanvas& canvas);

// A's placements, each moved by its wheel object's movement between A and B (sprites 0..2 and
// 6..8 follow object 0, the others object 3).
WheelSpritePlacements interpolateWheelSprites(const WheelSpritePlacements& a,
                                              const WheelSpritePlacements& b,
                                              const SoftwareObjectFrame& objectsA,
                                              const SoftwareObjectFrame& objectsB, double fraction);

// Sparks (four pixels in colours 3 and 15) and dust puffs (software objects 29..36 chosen by
// the animation table) inside the original 3D window at (32, 16).
void drawParticles(const PresentationAssets& assets, const DustAnimationTable& table,
                   const ParticleList& particles, std::uint8_t phase, PresentationCanvas& canvas);

// A's particles, those whose slot has a particle of the same kind in B that was not respawned
// moved towards it.
ParticleList interpolateParticles(const ParticleList& a, const ParticleList& b, double fraction);

void drawChainObjects(const PresentationAssets& assets,
                      const std::vector<ChainObjectEntry>& entries, PresentationCanvas& canvas);

// A's chain moved up by whole rows towards B (or, once B is empty, towards row 16), never drawn
// above row 16.
void drawChainObjectsInterpolated(const PresentationAssets& assets,
                                  const std::vector<ChainObjectEntry>& a,
                                  const std::vector<ChainObjectEntry>& b, double fraction,
                                  PresentationCanvas& canvas);
// The same, the moving chain drawn first on `layer`: an original-size canvas that is all
// transparent, and is left so (a throw included), so that each picture can reuse it.
void drawChainObjectsInterpolated(const PresentationAssets& assets,
                                  const std::vector<ChainObjectEntry>& a,
                                  const std::vector<ChainObjectEntry>& b, double fraction,
                                  PresentationCanvas& canvas, PresentationCanvas& layer);

// The message while it is shown and not suppressed, with its box when `withBox` is set.
void drawRaceMessageOverlay(const ChipRamImage& image, const PresentationAssets& assets,
                            const MessageOverlaySnapshot& snapshot, PresentationCanvas& canvas,
                            bool withBox);

}  // namespace tvn
