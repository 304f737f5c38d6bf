#pragma once

#include <cstdint>
#include <vector>

#include "picture/original_palette.h"
#include "render/presentation/presentation_assets.h"
#include "render/presentation/presentation_canvas.h"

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
    // matches without the frame, for a caller that knows the frame is one the plan matched.
    bool matchesPalette(const PaletteColours& palette, std::size_t canvasPixels) const;

    // From the frame of a wide view's canvas. Fails with std::invalid_argument "Invalid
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
    // The steps of rebuild: each pixel's colour and alpha, then the runs of each row's margins
    // and of its centre.
    std::vector<std::uint32_t> colourAndAlphaOfEachPixel(std::size_t canvasPixels);
    void planMarginRuns(const std::vector<std::uint32_t>& colours);
    void planCentreRuns(const std::vector<std::uint32_t>& colours);

    std::uint32_t width_ = 0;
    PaletteColours palette_{};
    std::vector<std::uint8_t> indices_;
    std::vector<std::uint32_t> colours_;  // kTransparentPixel where the frame has no pixel
    std::vector<std::uint8_t> alpha_;     // out of 80, for whatever lies on the layer there
    // A run of frame pixels in one margin of a row, all opaque (copied) or all blended at one
    // alpha, their colours prepared for that alpha from prepared_[prepared] on.
    struct CageRun {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        bool blend = false;
        std::uint32_t alpha = 0;
        std::uint32_t prepared = 0;
    };
    std::vector<CageRun> runs_;
    std::vector<std::uint32_t> rowRuns_;  // row y's runs are runs_[rowRuns_[y]..rowRuns_[y + 1])
    std::vector<std::uint64_t> prepared_;
    // How a stretch of a row's centred 320 is laid: blended or copied (all its alphas opaque),
    // with the frame's pixels or with none of them there (the layer alone), or with either.
    enum class CentreWay : std::uint8_t {
        blend,
        blendLayerAlone,
        copy,
        copyOverFrame,
        copyLayerAlone,
        // Sixteen pixels of a blended stretch whose frame pixels are all there at one alpha:
        // their colours prepared for it from centrePrepared_[prepared] on.
        blendFrameGroup,
    };
    struct CentreRun {
        std::uint32_t first = 0;  // from the centre's left edge
        std::uint32_t end = 0;
        CentreWay way = CentreWay::blend;
        std::uint32_t prepared = 0;
    };
    std::vector<CentreRun> centreRuns_;
    std::vector<std::uint64_t> centrePrepared_;
    // A blended stretch of row y's centre added to centreRuns_, split into frame groups where
    // it has them.
    void addCentreBlendRun(const CentreRun& run, std::uint32_t y,
                           const std::vector<std::uint32_t>& colours);
    std::vector<std::uint32_t> rowCentreRuns_;  // as rowRuns_
};

}  // namespace tvn
