#pragma once

#include <cstddef>
#include <cstdint>

#include "app/display_settings.h"

namespace tvn::app {

// A place in the client area, in client pixels; all zero means nothing is drawn.
struct PresentationRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const PresentationRect&, const PresentationRect&) = default;
};

// The largest copy of a source size that fits the area, centred. With `wholeFactorsOnly`, a
// scale of at least 1 is rounded down to a whole factor. Throws std::invalid_argument
// "Presentation image dimensions must be positive" for an empty source; an empty area gives
// the all-zero rectangle.
PresentationRect fitPresentationImage(std::int32_t sourceWidth, std::int32_t sourceHeight,
                                      std::int32_t areaWidth, std::int32_t areaHeight,
                                      bool wholeFactorsOnly);

// The client width of `factor` units of 240 lines at the aspect's display shape, rounded down
// after adding a third of a pixel (320 per unit at 4:3; 427 and 853 at factor 1 at 16:9 and
// 32:9).
std::int32_t widthForScale(AspectMode aspect, std::int32_t factor);

// Where the canvas goes in the client area. The picture is placed by the display shape of the
// view its canvas width belongs to (the first view of that width); `canvasWidth` 0 takes the
// settings' aspect. std::invalid_argument "Invalid native display canvas" for a width no view
// has.
PresentationRect presentationRect(std::int32_t clientWidth, std::int32_t clientHeight,
                                  const DisplaySettings& settings, std::int32_t canvasWidth);

// The canvas width of a canvas of `pixelCount` pixels: a view's canvas width (times 200 rows).
// Throws std::invalid_argument "Invalid native display canvas" for any other size.
std::int32_t canvasWidthOfPixelCount(std::size_t pixelCount);

// Where a canvas is drawn for the placement `placed`: a narrow view's canvas exactly there; the
// wide views' canvases 81/80 as wide, centred, so that the clip to `placed` cuts about 1/160 of
// the picture at each side (their outermost columns are not meant to be seen).
// std::invalid_argument "Invalid native display canvas" for a width no view has.
PresentationRect canvasDestination(const PresentationRect& placed, std::int32_t canvasWidth);

}  // namespace tvn::app
