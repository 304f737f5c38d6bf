#pragma once

#include <cstdint>
#include <vector>

#include "picture/original_palette.h"

namespace tvn {

// A race picture as palette values, W x 200: an index 0..15, or in the wide views a packed pair
// of the translucent cockpit (index hi) over the 3D picture (index lo): 256 + lo + 16 hi for the
// upper cage, 512 + lo + 16 hi for the side frame.
using PaletteCanvas = std::vector<std::uint16_t>;

// The colour of palette value `value` at (x, y) of a picture `width` wide, through `palette`.
// Fails with std::invalid_argument "Invalid presentation palette pair" for a value that is
// neither an index nor a pair.
std::uint32_t resolvePalettePair(const PaletteColours& palette, std::uint16_t value,
                                 std::uint32_t x, std::uint32_t y, std::uint32_t width);

}  // namespace tvn
