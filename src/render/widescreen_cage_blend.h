#pragma once

#include <cstdint>
#include <vector>

#include "picture/original_palette.h"
#include "render/presentation_assets.h"
#include "render/presentation_canvas.h"

// The widescreen frame and its translucent cage as a wide picture reads them every frame. The
// frame's colours and each pixel's alpha depend only on the race's frame and palette, so they
// are worked out once and the picture blends the frame and the centred cockpit layer over the
// 3D canvas in one pass, without a wide layer between them.
namespace tvn {

class WidescreenCagePlan {
public:
    // Whether the plan was made from this frame and palette for a canvas of this size.
    bool matches(const WidescreenFrame& frame, const PaletteColours& palette,
                 std::size_t canvasPixels) const;

    // From the frame of a 432- or 864-wide canvas. Fails with std::invalid_argument "Invalid
    // widescreen frame canvas" when the frame does not have the canvas's size.
    void rebuild(const WidescreenFrame& frame, const PaletteColours& palette,
                 std::size_t canvasPixels);

    // The canvas as fillWidescreenFrame into a transparent wide layer, the 320 x 200
    // foreground centred over it (compositeCentredForeground) and blendTranslucentCage in
    // colour mode leave it, and leaves the foreground transparent for the layers drawn after
    // it (each row cleared as it is blended, while it is in the cache). Fails with
    // std::invalid_argument "Invalid translucent cage canvas" for a canvas or foreground of
    // another size, before anything is written.
    void blend(PresentationCanvas& foreground, PresentationCanvas& canvas) const;

private:
    std::uint32_t width_ = 0;
    PaletteColours palette_{};
    std::vector<std::uint8_t> indices_;
    std::vector<std::uint32_t> colours_;  // kTransparentPixel where the frame has no pixel
    std::vector<std::uint8_t> alpha_;     // out of 80, for whatever lies on the layer there
    // A run of frame pixels in one margin of a row, all opaque (copied) or all blended.
    struct CageRun {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        bool blend = false;
    };
    std::vector<CageRun> runs_;
    std::vector<std::uint32_t> rowRuns_;  // row y's runs are runs_[rowRuns_[y]..rowRuns_[y + 1])
    // The longest run of opaque columns in each row's centred 320, [first, end) from the
    // centre's left edge: there the layer is copied, on either side of it blended.
    struct OpaqueCentre {
        std::uint32_t first = 0;
        std::uint32_t end = 0;
    };
    std::vector<OpaqueCentre> opaqueCentres_;
};

}  // namespace tvn
