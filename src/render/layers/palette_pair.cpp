/*
 * Turns one palette value into a colour: an index is looked up directly, a pair blends its two
 * colours at an alpha that depends on the pixel's position.
 */
#include "render/layers/palette_pair.h"

#include <algorithm>
#include <stdexcept>

#include "render/presentation/presentation_canvas.h"

namespace tvn {

std::uint32_t resolvePalettePair(const PaletteColours& palette, std::uint16_t value,
                                 std::uint32_t x, std::uint32_t y, std::uint32_t width) {
    if (value < 16) {
        return palette[value];
    }
    if (value < 256 || value >= 768) {
        throw std::invalid_argument("Invalid presentation palette pair");
    }
    // For example, 419 is 256 + 3 + 16 * 10: colour 10 over colour 3.
    std::uint32_t alpha = cageAlpha(y);
    if (value >= 512) {
        alpha = std::min(alpha, sideFrameAlpha(x, width));
    }
    return blendColour(palette[(value >> 4) & 15], palette[value & 15], alpha, 80);
}

}  // namespace tvn
