/*
 * Turns a palette-indexed frame into ready colours and alphas, then lays it and a centred
 * 320-pixel layer over a canvas row by row. rebuild condenses each row into margin runs and one
 * opaque centre stretch, so that blend can choose between copying and blending by span instead of
 * by pixel. matches tells whether the stored copies still fit; after a false answer rebuild has to
 * come before blend. blend leaves the plan as it is and changes only the two canvases it is given.
 */
#include "render/widescreen_cage_blend.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "render/layer_pixel_spans.h"

namespace tvn {
namespace {

constexpr std::uint32_t kLayerWidth = 320;
constexpr std::uint8_t kNoFramePixel = 255;
// Alphas count in eightieths: at 80 a pixel replaces what lies below it and can be copied.
constexpr std::uint32_t kOpaque = 80;

}  // namespace

bool WidescreenCagePlan::matches(const WidescreenFrame& frame, const PaletteColours& palette,
                                 std::size_t canvasPixels) const {
    // The stored copies are compared by value, so a frame whose contents changed in place is
    // noticed too.
    return colours_.size() == canvasPixels && palette_ == palette && indices_ == frame.indices;
}

void WidescreenCagePlan::rebuild(const WidescreenFrame& frame, const PaletteColours& palette,
                                 std::size_t canvasPixels) {
    if ((canvasPixels != kWidescreenCanvasPixels && canvasPixels != kUltrawideCanvasPixels) ||
        frame.indices.size() != canvasPixels) {
        throw std::invalid_argument("Invalid widescreen frame canvas");
    }
    // Until it is complete the plan matches nothing.
    colours_.clear();
    width_ = static_cast<std::uint32_t>(canvasPixels / kCanvasHeight);
    palette_ = palette;
    indices_ = frame.indices;
    // Filled apart and moved into colours_ at the very end: if an allocation throws on the way,
    // colours_ stays empty and blend refuses the half-made plan.
    std::vector<std::uint32_t> colours(canvasPixels, kTransparentPixel);
    alpha_.resize(canvasPixels);
    for (std::uint32_t y = 0; y < kCanvasHeight; ++y) {
        for (std::uint32_t x = 0; x < width_; ++x) {
            const std::size_t at = std::size_t{y} * width_ + x;
            const std::uint8_t index = indices_[at];
            if (index != kNoFramePixel) {
                colours[at] = palette[index & 15];
            }
            std::uint32_t alpha = cageAlpha(y);
            // Indices 7 and 8 and places without a frame pixel keep the row's alpha in every
            // column. Any other index takes the smaller of the two, so 60 by row and 40 by side
            // gives 40.
            if (index != 7 && index != 8 && index != kNoFramePixel &&
                sideFrameAlpha(x, width_) < kOpaque) {
                alpha = std::min(alpha, sideFrameAlpha(x, width_));
            }
            alpha_[at] = static_cast<std::uint8_t>(alpha);
        }
    }
    // The margins hold only frame pixels: runs of them, copied or blended, with the gaps where
    // the frame has none left out.
    const std::uint32_t margin = (width_ - kLayerWidth) / 2;
    runs_.clear();
    rowRuns_.assign(kCanvasHeight + 1, 0);
    for (std::uint32_t y = 0; y < kCanvasHeight; ++y) {
        rowRuns_[y] = static_cast<std::uint32_t>(runs_.size());
        for (const auto& [first, end] :
             {std::pair{0u, margin}, std::pair{margin + kLayerWidth, width_}}) {
            for (std::uint32_t x = first; x < end; ++x) {
                const std::size_t at = std::size_t{y} * width_ + x;
                if (colours[at] == kTransparentPixel) {
                    continue;
                }
                const bool blend = alpha_[at] != kOpaque;
                // A run grows only within its own row. Without the first test, a row whose last
                // run ends before column 10 would swallow a next row that begins at column 10; the
                // test also keeps back() off an empty list.
                const bool extends = runs_.size() > rowRuns_[y] &&
                                     runs_.back().start + runs_.back().length == x &&
                                     runs_.back().blend == blend;
                if (extends) {
                    ++runs_.back().length;
                } else {
                    runs_.push_back(CageRun{x, 1, blend});
                }
            }
        }
    }
    rowRuns_[kCanvasHeight] = static_cast<std::uint32_t>(runs_.size());
    opaqueCentres_.assign(kCanvasHeight, OpaqueCentre{});
    for (std::uint32_t y = 0; y < kCanvasHeight; ++y) {
        const std::uint8_t* alpha = &alpha_[std::size_t{y} * width_ + margin];
        OpaqueCentre& longest = opaqueCentres_[y];
        for (std::uint32_t x = 0; x < kLayerWidth;) {
            if (alpha[x] != kOpaque) {
                ++x;
                continue;
            }
            const std::uint32_t first = x;
            while (x < kLayerWidth && alpha[x] == kOpaque) {
                ++x;
            }
            // Strictly longer, so the first of equal stretches stays. Opaque columns 10 to 49 and
            // 60 to 89 leave {10, 50}; a row with none keeps {0, 0}, and blend then copies nothing
            // and blends all 320 columns.
            if (x - first > longest.end - longest.first) {
                longest = OpaqueCentre{first, x};
            }
        }
    }
    colours_ = std::move(colours);
}

void WidescreenCagePlan::blend(PresentationCanvas& foreground, PresentationCanvas& canvas) const {
    if (colours_.empty() || canvas.size() != colours_.size() ||
        foreground.size() != kOriginalCanvasPixels) {
        throw std::invalid_argument("Invalid translucent cage canvas");
    }
    const std::uint32_t margin = (width_ - kLayerWidth) / 2;
    for (std::uint32_t y = 0; y < kCanvasHeight; ++y) {
        const std::size_t row = std::size_t{y} * width_;
        const std::uint32_t* frame = &colours_[row];
        const std::uint8_t* alpha = &alpha_[row];
        std::uint32_t* out = &canvas[row];
        for (std::uint32_t k = rowRuns_[y]; k < rowRuns_[y + 1]; ++k) {
            const CageRun& run = runs_[k];
            if (!run.blend) {
                std::copy_n(frame + run.start, run.length, out + run.start);
                continue;
            }
            const std::uint32_t x = run.start;
            blendFrameSpan(frame + x, alpha + x, out + x, run.length);
        }
        // The centred foreground covers the frame wherever it is not transparent.
        std::uint32_t* layer = &foreground[std::size_t{y} * kLayerWidth];
        const OpaqueCentre& opaque = opaqueCentres_[y];
        frame += margin;
        alpha += margin;
        out += margin;
        // The three spans meet without overlap: {10, 50} gives 10 blended, 40 copied and 270
        // blended columns.
        blendLayerSpan(layer, frame, alpha, out, opaque.first);
        copyLayerSpan(layer + opaque.first, frame + opaque.first, out + opaque.first,
                      opaque.end - opaque.first);
        blendLayerSpan(layer + opaque.end, frame + opaque.end, alpha + opaque.end, out + opaque.end,
                       kLayerWidth - opaque.end);
        // Clearing has to wait until all three spans have read the row.
        clearLayerSpan(layer, kLayerWidth);
    }
}

}  // namespace tvn
