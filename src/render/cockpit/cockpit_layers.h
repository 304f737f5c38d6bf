#pragma once

#include <cstdint>

#include "render/layers/software_object_frame.h"
#include "render/presentation/presentation_assets.h"
#include "render/presentation/presentation_canvas.h"

// The cockpit of the race picture: the cockpit picture, the blitter objects pasted over it and
// the damage strip, and the layer operations of the wide views. Everything goes through the
// assets' palette, so an identity palette yields palette indices. Failures are
// std::invalid_argument with fixed texts; the canvas keeps what was drawn before.
namespace tvn {

// Object `object` (0..51; above is std::out_of_range) at `placement`, clipped right and below.
// A clear mask bit paints the palette colour of the four plane bits; a set one keeps the canvas
// pixel and must have no plane bits.
void drawSoftwareObject(const PresentationAssets& assets, std::uint32_t object,
                        const ObjectPlacement& placement, PresentationCanvas& canvas);

// Rows 0..7, columns 32..287; with `throughMask` only where the cockpit is not exterior.
void drawDamageStrip(const PresentationAssets& assets, const SoftwareObjectFrame& objects,
                     PresentationCanvas& canvas, bool throughMask);

// Objects 13 and 14, then the damage strip.
void drawCockpitBody(const PresentationAssets& assets, const SoftwareObjectFrame& objects,
                     PresentationCanvas& canvas, bool throughMask);

// (With the body: 13 and 14.) The wheels of the rotation frame, the pieces 10, 11 and 12, the
// flames of the flame frame while they are on, (with the body: the damage strip).
void drawCockpitWheelsAndFlames(const PresentationAssets& assets,
                                const SoftwareObjectFrame& objects, PresentationCanvas& canvas,
                                bool throughMask, bool withBody);

// Makes the canvas 320 x 200 and fills it with the cockpit picture.
void drawOriginalBackground(const PresentationAssets& assets, PresentationCanvas& canvas);

// The extended view: the cockpit over the wider 3D picture wherever it is not exterior.
void compositeCockpitExterior(const PresentationAssets& assets, PresentationCanvas& canvas);

// The widescreen frame of the canvas's width into a wide view's canvas.
void fillWidescreenFrame(const PresentationAssets& assets, PresentationCanvas& canvas);

// A 320-wide layer centred into a wide view's canvas, transparent pixels skipped.
void compositeCentredForeground(const PresentationCanvas& layer, PresentationCanvas& canvas);

// As compositeCentredForeground, and leaves the layer transparent for the next picture's layers:
// only the pixels it moves are cleared, so the mostly transparent layer is read and not written.
void moveCentredForeground(PresentationCanvas& layer, PresentationCanvas& canvas);

// The wide layer over the canvas: the upper cage and the side frame translucent. In palette
// mode the canvas receives packed pairs (256 + lo + 16 hi for the cage, 512 + ... for the side
// frame) where the layer is not opaque.
void blendTranslucentCage(const PresentationAssets& assets, const PresentationCanvas& layer,
                          PresentationCanvas& canvas, bool paletteMode);

}  // namespace tvn
