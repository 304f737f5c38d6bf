#pragma once

#include <cstdint>

#include "picture/planar_image.h"
#include "render/presentation/presentation_assets.h"

namespace tvn {

// The picture's index at (x, y), except that two one-pixel gaps in the cockpit outline at
// (16, 83) and (303, 83) read as its colour 9 when their inner neighbour is 9, so that the
// exterior's fill stays outside.
std::uint8_t cockpitIndexWithGapFix(const PlanarImage& picture, std::uint32_t x, std::uint32_t y);

// Where the 3D view shows through the cockpit: index-0 pixels reached by a four-way fill from
// both top corners, inside rows 0..143 of the top band (rows 0..7) and the side columns (0..31,
// 288..319). std::invalid_argument "Invalid cockpit mask source" unless 320 x 200.
CockpitExteriorMask buildCockpitExteriorMask(const PlanarImage& picture);

// The widescreen frame of a wide view's canvas width: the cockpit outside the 3D window and the
// exterior, centred, with its side braces continued into the margins along the slope of their
// colour-12 highlight. std::invalid_argument "Invalid widescreen frame source", "Missing original
// brace highlight", "Missing original side interior".
WidescreenFrame buildWidescreenFrame(const PlanarImage& picture, const CockpitExteriorMask& mask,
                                     std::uint32_t width);

// The frame of every wide view, from the assets' cockpit picture and exterior mask.
void buildWidescreenFrames(PresentationAssets& assets);

}  // namespace tvn
