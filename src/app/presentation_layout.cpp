/*
 * Works out where the picture goes in the client area, in whole pixels. presentationRect chooses a
 * stretched, fitted or whole-factor placement from the settings, and canvasDestination then widens
 * that placement for a wide view. Proportions come from the display shape in the view table, not
 * from the canvas's pixel size. No state is kept between calls.
 */
#include "app/presentation_layout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tvn::app {

namespace {

constexpr std::int32_t kUnitLines = 240;

// The entry of the first view with this canvas width; std::invalid_argument "Invalid native
// display canvas" for a width no view has.
const PresentationViewEntry& entryOfCanvas(std::int32_t canvasWidth) {
    const std::optional<PresentationView> view = viewOfCanvasWidth(canvasWidth);
    if (!view) {
        throw std::invalid_argument("Invalid native display canvas");
    }
    return presentationViewEntry(*view);
}

// How many whole units of 240 lines at the shape the client width holds, rounded as
// widthForScale rounds.
std::int32_t factorByWidth(const DisplayShape& shape, std::int32_t clientWidth) {
    // The added third matches widthForScale, so a width made there gives its factor back. At 16 by
    // 9, factor 2 is 853 pixels wide: 9 * 853 = 7677 alone would give 1, but with the 3 added it
    // is 7680 / 3840 = 2.
    return (shape.height * clientWidth + shape.height / 3) / (kUnitLines * shape.width);
}

std::int32_t fittedLength(std::int32_t source, double scale, std::int32_t area) {
    const auto length = static_cast<std::int32_t>(std::floor(source * scale));
    // A very flat image can floor to 0, so one pixel is kept; the upper bound keeps the result
    // inside the area.
    return std::min(std::max(length, 1), area);
}

}  // namespace

PresentationRect fitPresentationImage(std::int32_t sourceWidth, std::int32_t sourceHeight,
                                      std::int32_t areaWidth, std::int32_t areaHeight,
                                      bool wholeFactorsOnly) {
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        throw std::invalid_argument("Presentation image dimensions must be positive");
    }
    if (areaWidth <= 0 || areaHeight <= 0) {
        return {};
    }
    double scale = std::min(static_cast<double>(areaHeight) / sourceHeight,
                            static_cast<double>(areaWidth) / sourceWidth);
    // Below 1 the floor would be 0, so a shrunken image keeps its fractional scale.
    if (wholeFactorsOnly && scale >= 1.0) {
        scale = std::floor(scale);
    }
    const std::int32_t width = fittedLength(sourceWidth, scale, areaWidth);
    const std::int32_t height = fittedLength(sourceHeight, scale, areaHeight);
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

std::int32_t widthForScale(AspectMode aspect, std::int32_t factor) {
    const DisplayShape shape = aspectEntry(aspect).shape;
    return (kUnitLines * shape.width * factor + shape.height / 3) / shape.height;
}

PresentationRect presentationRect(std::int32_t clientWidth, std::int32_t clientHeight,
                                  const DisplaySettings& settings, std::int32_t canvasWidth) {
    if (canvasWidth == 0) {
        canvasWidth = aspectEntry(settings.aspect).layout.canvasWidth;
    }
    if (clientWidth <= 0 || clientHeight <= 0) {
        return {};
    }
    // Stretch returns before the view lookup, so an unknown canvas width throws only in the other
    // modes.
    if (settings.scaling == ScalingMode::Stretch) {
        return {0, 0, clientWidth, clientHeight};
    }
    const PresentationViewEntry& view = entryOfCanvas(canvasWidth);
    const DisplayShape shape = view.shape;
    const PresentationRect fitRect =
        fitPresentationImage(shape.width, shape.height, clientWidth, clientHeight, false);
    if (settings.scaling != ScalingMode::Integer) {
        return fitRect;
    }
    // Both directions must hold the factor. A 1920 by 1080 client at 16 by 9 gives 17283 / 3840 =
    // 4 by width and 1080 / 240 = 4 by height; the picture is then 1707 by 960, placed at 106, 60.
    const std::int32_t fits =
        std::min(factorByWidth(shape, clientWidth), clientHeight / kUnitLines);
    if (fits < 1) {
        return fitRect;
    }
    // A fixed factor is used only while it fits; Auto (0) takes the largest that does.
    std::int32_t factor = fits;
    if (settings.integerScale != 0 && settings.integerScale < static_cast<std::uint32_t>(fits)) {
        factor = static_cast<std::int32_t>(settings.integerScale);
    }
    const std::int32_t width = widthForScale(view.view, factor);
    const std::int32_t height = kUnitLines * factor;
    return {(clientWidth - width) / 2, (clientHeight - height) / 2, width, height};
}

std::int32_t canvasWidthOfPixelCount(std::size_t pixelCount) {
    for (const PresentationViewEntry& entry : kPresentationViews) {
        // Comparing products instead of dividing means that a count with a partial last row
        // matches no view.
        if (pixelCount == static_cast<std::size_t>(entry.layout.canvasWidth) * kCanvasHeight) {
            return entry.layout.canvasWidth;
        }
    }
    throw std::invalid_argument("Invalid native display canvas");
}

PresentationRect canvasDestination(const PresentationRect& placed, std::int32_t canvasWidth) {
    if (!entryOfCanvas(canvasWidth).layout.wide) {
        return placed;
    }
    // Adding 40 rounds to the nearest pixel. A placement 1280 wide gives 1296, and x moves by
    // (1280 - 1296) / 2 = -8.
    const std::int32_t width = (81 * placed.width + 40) / 80;
    return {placed.x + (placed.width - width) / 2, placed.y, width, placed.height};
}

}  // namespace tvn::app
