#pragma once

#include <cstddef>
#include <cstdint>

#include "render/presentation_canvas.h"

// Where the 3D area of a race picture lies: the original 256x128 window inside a 320x200
// picture, or a wider and taller area that fills the picture from its top-left corner.
namespace tvn {

struct RenderViewport {
    std::int32_t padding = 0;  // columns added on each side of the original view, 0..304
    bool fullWidth = false;    // the area starts at the canvas's corner and gains 16 rows on top
    std::int32_t extraHeight = 0;  // rows added at the bottom, 0..56

    std::int32_t width() const { return 256 + 2 * padding; }
    std::int32_t height() const { return (fullWidth ? 144 : 128) + extraHeight; }
    // The canvas is rowWidth() x 200 pixels.
    std::int32_t rowWidth() const { return fullWidth ? width() : width() + 64; }
    std::int32_t originX() const { return fullWidth ? 0 : 32; }
    std::int32_t originY() const { return fullWidth ? 0 : 16; }
    // A point of the original view lands at viewport (x + padding, y + verticalOffset()).
    std::int32_t verticalOffset() const { return fullWidth ? 16 : 0; }

    std::size_t pixelCount() const {
        return static_cast<std::size_t>(width()) * static_cast<std::size_t>(height());
    }
    std::size_t canvasIndex(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y + originY()) * static_cast<std::size_t>(rowWidth()) +
               static_cast<std::size_t>(x + originX());
    }
};

// Refuses a padding outside 0..304 ("Invalid render viewport padding") and an extra height
// below 0 or past the 200-row canvas ("Invalid render viewport height"), both
// std::invalid_argument.
void checkRenderViewport(const RenderViewport& viewport);

}  // namespace tvn
