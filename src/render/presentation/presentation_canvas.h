#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// The race picture's canvases and the integer blend rules of its translucent wide views.
namespace tvn {

// W x 200 pixels 0x00RRGGBB, W the view's canvas width; palette indices (and packed pairs) instead
// of colours while the palette mode runs.
using PresentationCanvas = std::vector<std::uint32_t>;

inline constexpr std::uint32_t kTransparentPixel = 0x1000000;  // in the intermediate layers
inline constexpr std::uint32_t kCanvasHeight = 200;
inline constexpr std::size_t kOriginalCanvasPixels = 320 * 200;

// Per channel (alpha x a + (scale - alpha) x b + scale / 2) / scale, truncated.
constexpr std::uint32_t blendColour(std::uint32_t a, std::uint32_t b, std::uint32_t alpha,
                                    std::uint32_t scale) {
    std::uint32_t result = 0;
    for (const unsigned shift : {16u, 8u, 0u}) {
        const std::uint32_t ca = (a >> shift) & 0xFF;
        const std::uint32_t cb = (b >> shift) & 0xFF;
        result |= ((alpha * ca + (scale - alpha) * cb + scale / 2) / scale) << shift;
    }
    return result;
}

// Out of 80: the upper cage is 25 % opaque down to row 80, fades in over rows 81..99 and is
// opaque from row 100.
constexpr std::uint32_t cageAlpha(std::uint32_t y) {
    if (y <= 80) {
        return 20;
    }
    if (y < 100) {
        return (12 * y - 950) / 20 * 5 + 20;
    }
    return 80;
}

// Out of 80: 52 in the margins, rising to 80 fourteen columns into the centred picture.
constexpr std::uint32_t sideFrameAlpha(std::uint32_t x, std::uint32_t width) {
    const std::int64_t inside =
        std::int64_t{std::min(x, width - 1 - x)} - std::int64_t{(width - 320) / 2};
    return 52 + 2 * static_cast<std::uint32_t>(std::clamp<std::int64_t>(inside, 0, 14));
}

}  // namespace tvn
