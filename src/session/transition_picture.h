#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "picture/original_palette.h"

namespace tvn {

// A picture of palette values (a 320 x 200 page, or a race picture W x 200 whose wide views hold
// packed pairs of the translucent cockpit over the 3D picture) through `colours`, as a fade shows
// it: W is the picture's length / 200, and `canvas` takes its length. An empty picture gives an
// empty canvas; a value that is neither an index nor a pair fails as resolvePalettePair.
void paintThroughPalette(const PaletteColours& colours, std::span<const std::uint16_t> picture,
                         std::vector<std::uint32_t>& canvas);

}  // namespace tvn
