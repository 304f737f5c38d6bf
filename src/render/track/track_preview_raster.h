#pragma once

#include <cstdint>
#include <vector>

#include "picture/native_menu_image.h"
#include "render/near/near_draw_command.h"
#include "render/near/near_edge_slot.h"

// The track preview's software rasteriser: each near-painter command of the preview becomes
// palette indices of a 320 x 200 front-end page, the 256 x 128 view placed at (32, 16). Edges
// are walked with the original's 16-bit error accumulator, polygons filled row by row between
// chains of edges from their lowest peak upwards, so that the picture lands on the original's
// pixels.
namespace tvn {

// One edge as the rasteriser walks it: from the end with the larger y (yStart) upwards, with
// the x of each row crossing.
struct PreviewEdge {
    std::int32_t yStart = 0;
    std::int32_t yEnd = 0;
    std::int32_t xStart = 0;
    std::int32_t xEnd = 0;
    std::vector<std::int32_t> xs;

    friend bool operator==(const PreviewEdge&, const PreviewEdge&) = default;
};

// The lowest point of a polygon outline where two edges meet going up.
struct PreviewPeak {
    std::int32_t y = 0;
    std::int32_t forwardEdge = 0;
    std::int32_t backwardEdge = 0;
    std::uint8_t used = 0;

    friend bool operator==(const PreviewPeak&, const PreviewPeak&) = default;
};

// The slot's unclipped ends walked from the lower one: steep edges record an x per row,
// shallow ones the x at which each row is left.
PreviewEdge tracePreviewEdge(const NearPolygonSlot& slot);

// Draws one command in its colour. std::runtime_error "Preview edge raster did not terminate",
// "Preview polygon nesting exceeded edge count" and "Preview polygon scan did not terminate"
// bound the work on damaged data.
void rasterCommand(MenuPixels& page, const NearTrackDrawCommand& command);

}  // namespace tvn
