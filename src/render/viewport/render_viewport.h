#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "render/presentation/presentation_canvas.h"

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

// A rectangle of viewport pixels, both ends included; empty when an end lies before its start.
// The default holds every pixel of any viewport.
struct ViewportBox {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = std::numeric_limits<std::int32_t>::max();
    std::int32_t y1 = std::numeric_limits<std::int32_t>::max();

    bool empty() const { return x1 < x0 || y1 < y0; }
    // Grows the box to hold pixel (x, y).
    void include(std::int32_t x, std::int32_t y) {
        if (empty()) {
            *this = ViewportBox{x, y, x, y};
            return;
        }
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // The box cut to a width x height viewport.
    ViewportBox within(std::int32_t width, std::int32_t height) const {
        return ViewportBox{std::max(x0, 0), std::max(y0, 0), std::min(x1, width - 1),
                           std::min(y1, height - 1)};
    }
    friend bool operator==(const ViewportBox&, const ViewportBox&) = default;
};

// Refuses a padding outside 0..304 ("Invalid render viewport padding") and an extra height
// below 0 or past the 200-row canvas ("Invalid render viewport height"), both
// std::invalid_argument.
void checkRenderViewport(const RenderViewport& viewport);

}  // namespace tvn
