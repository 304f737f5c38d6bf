#include "session/transition_picture.h"

#include <algorithm>

#include "render/layers/palette_pair.h"
#include "render/presentation/presentation_canvas.h"

namespace tvn {

void paintThroughPalette(const PaletteColours& colours, std::span<const std::uint16_t> picture,
                         std::vector<std::uint32_t>& canvas) {
    canvas.resize(picture.size());
    // At least one column, so that a picture shorter than one row still finds its pixels.
    const auto width =
        std::max<std::uint32_t>(static_cast<std::uint32_t>(picture.size() / kCanvasHeight), 1);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const std::uint16_t value = picture[i];
        if (value < colours.size()) {
            canvas[i] = colours[value];
            continue;
        }
        const auto x = static_cast<std::uint32_t>(i % width);
        const auto y = static_cast<std::uint32_t>(i / width);
        canvas[i] = resolvePalettePair(colours, value, x, y, width);
    }
}

}  // namespace tvn
