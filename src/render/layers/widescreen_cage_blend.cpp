/*
 * Plans once, per frame picture and palette, how each row of a wide canvas is to be blended, then
 * replays that plan cheaply. rebuild works out a colour and an alpha for each pixel and cuts the
 * rows into runs: frame pixels alone in the two margins, and the layer with or without the frame
 * in the centred 320. blend walks those runs through per-row index tables and calls the span
 * routine that fits each one. A plan must have been rebuilt completely before blend accepts it,
 * and colours_ being filled is the mark of that.
 */
#include "render/layers/widescreen_cage_blend.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "render/layers/layer_pixel_spans.h"

namespace tvn {
namespace {

constexpr std::uint32_t kLayerWidth = 320;
constexpr std::uint8_t kNoFramePixel = 255;
constexpr std::uint32_t kOpaque = 80;
// A stretch shorter than this is laid the more general way of its neighbour: the calls and the
// span ends would cost more than the stretch's own steps save.
constexpr std::uint32_t kShortestCentreRun = 16;

}  // namespace

// The cheap size and palette tests come first; the indices are compared one by one only if those
// agree.
bool WidescreenCagePlan::matches(const WidescreenFrame& frame, const PaletteColours& palette,
                                 std::size_t canvasPixels) const {
    return matchesPalette(palette, canvasPixels) && indices_ == frame.indices;
}

// The size of colours_ stands for the canvas size, so an empty, unfinished plan fails here for any
// real canvas.
bool WidescreenCagePlan::matchesPalette(const PaletteColours& palette,
                                        std::size_t canvasPixels) const {
    return colours_.size() == canvasPixels && palette_ == palette;
}

void WidescreenCagePlan::rebuild(const WidescreenFrame& frame, const PaletteColours& palette,
                                 std::size_t canvasPixels) {
    if (!wideViewOfCanvas(canvasPixels) || frame.indices.size() != canvasPixels) {
        throw std::invalid_argument("Invalid widescreen frame canvas");
    }
    // Until it is complete the plan matches nothing.
    colours_.clear();
    // The height is fixed, so the pixel count alone gives the width.
    width_ = static_cast<std::uint32_t>(canvasPixels / kCanvasHeight);
    palette_ = palette;
    indices_ = frame.indices;
    // The colours stay in a local until both run planners have finished. If one of them throws,
    // colours_ is still empty and blend refuses the plan.
    std::vector<std::uint32_t> colours = colourAndAlphaOfEachPixel(canvasPixels);
    planMarginRuns(colours);
    planCentreRuns(colours);
    colours_ = std::move(colours);
}

// Fills alpha_ as a member but returns the colours, since storing them in colours_ here would mark
// the plan complete too early. It needs width_, palette_ and indices_ to be set already.
std::vector<std::uint32_t> WidescreenCagePlan::colourAndAlphaOfEachPixel(std::size_t canvasPixels) {
    std::vector<std::uint32_t> colours(canvasPixels, kTransparentPixel);
    alpha_.resize(canvasPixels);
    for (std::uint32_t y = 0; y < kCanvasHeight; ++y) {
        for (std::uint32_t x = 0; x < width_; ++x) {
            const std::size_t at = std::size_t{y} * width_ + x;
            const std::uint8_t index = indices_[at];
            if (index != kNoFramePixel) {
                colours[at] = palette_[index & 15];
            }
            // Each pixel starts with its row's cage alpha. A frame pixel near the sides can only
            // lower it, never raise it; indices 7 and 8 and places without a frame pixel keep the
            // row's value.
            std::uint32_t alpha = cageAlpha(y);
            if (index != 7 && index != 8 && index != kNoFramePixel &&
                sideFrameAlpha(x, width_) < kOpaque) {
                alpha = std::min(alpha, sideFrameAlpha(x, width_));
            }
            alpha_[at] = static_cast<std::uint8_t>(alpha);
        }
    }
    return colours;
}

void WidescreenCagePlan::planMarginRuns(const std::vector<std::uint32_t>& colours) {
    // The margins hold only frame pixels: runs of them, copied or blended, with the gaps where
    // the frame has none left out.
    const std::uint32_t margin = (width_ - kLayerWidth) / 2;
    runs_.clear();
    prepared_.clear();
    // One entry more than there are rows, so that the last row also finds its end at rowRuns_[y +
    // 1].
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
                // A run grows only inside its own row. Without the first test, a run ending at x =
                // 5 in one row would swallow a pixel at x = 5 in the next. Blended neighbours must
                // also share one alpha, because blend passes a single alpha for the whole run.
                const bool extends =
                    runs_.size() > rowRuns_[y] && runs_.back().start + runs_.back().length == x &&
                    runs_.back().blend == blend && (!blend || runs_.back().alpha == alpha_[at]);
                if (extends) {
                    ++runs_.back().length;
                } else {
                    // The size of prepared_ is taken before this pixel's colour is added, so it is
                    // the index of the run's first prepared colour.
                    runs_.push_back(CageRun{x, 1, blend, alpha_[at],
                                            static_cast<std::uint32_t>(prepared_.size())});
                }
                // Opaque runs add nothing here; blend copies them straight from colours_.
                if (blend) {
                    prepared_.push_back(preparedFramePixel(colours[at], alpha_[at]));
                }
            }
        }
    }
    rowRuns_[kCanvasHeight] = static_cast<std::uint32_t>(runs_.size());
}

void WidescreenCagePlan::planCentreRuns(const std::vector<std::uint32_t>& colours) {
    // The centre row by row: each pixel's own way, then stretches too short to pay for their
    // own way laid the more general way that covers them too.
    const std::uint32_t margin = (width_ - kLayerWidth) / 2;
    centreRuns_.clear();
    centrePrepared_.clear();
    rowCentreRuns_.assign(kCanvasHeight + 1, 0);
    // Maps a way to the one of its kind that makes no assumption about whether the frame has
    // pixels there.
    const auto general = [](CentreWay way) {
        return way == CentreWay::blend || way == CentreWay::blendLayerAlone ? CentreWay::blend
                                                                            : CentreWay::copy;
    };
    std::vector<CentreRun> row;
    // Joins neighbours of the same way in place. kept never passes k, so no run is overwritten
    // before it has been read.
    const auto merge = [&row] {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (kept > 0 && row[kept - 1].way == row[k].way) {
                row[kept - 1].end = row[k].end;
            } else {
                row[kept++] = row[k];
            }
        }
        row.resize(kept);
    };
    for (std::uint32_t y = 0; y < kCanvasHeight; ++y) {
        rowCentreRuns_[y] = static_cast<std::uint32_t>(centreRuns_.size());
        row.clear();
        for (std::uint32_t x = 0; x < kLayerWidth; ++x) {
            const std::size_t at = std::size_t{y} * width_ + margin + x;
            const bool framed = colours[at] != kTransparentPixel;
            // The alpha decides between blending and copying, the frame pixel between the two
            // forms of each. Every pixel starts as a run of its own, which the first merge joins.
            const CentreWay way =
                alpha_[at] != kOpaque
                    ? (framed ? CentreWay::blend : CentreWay::blendLayerAlone)
                    : (framed ? CentreWay::copyOverFrame : CentreWay::copyLayerAlone);
            row.push_back(CentreRun{x, x + 1, way});
        }
        merge();
        // For example, blend 0..100, blendLayerAlone 100..108 and blend 108..320: the middle run
        // is 8 long, turns into blend, and the next merge leaves one run 0..320.
        for (CentreRun& run : row) {
            if (run.end - run.first < kShortestCentreRun) {
                run.way = general(run.way);
            }
        }
        // Merging before the next step lets short copies add up: 10 pixels over the frame beside
        // 10 of the layer alone become one copy of 20, which is long enough to stay a copy.
        merge();
        // Blending covers an opaque pixel too, copying no translucent one.
        for (CentreRun& run : row) {
            if (run.way == CentreWay::copy && run.end - run.first < kShortestCentreRun) {
                run.way = CentreWay::blend;
            }
        }
        // Joins the copies just turned into blends with the blends beside them, so that the split
        // below sees the longest stretches.
        merge();
        for (const CentreRun& run : row) {
            if (run.way == CentreWay::blend) {
                addCentreBlendRun(run, y, colours);
            } else {
                centreRuns_.push_back(run);
            }
        }
    }
    rowCentreRuns_[kCanvasHeight] = static_cast<std::uint32_t>(centreRuns_.size());
}

void WidescreenCagePlan::addCentreBlendRun(const CentreRun& run, std::uint32_t y,
                                           const std::vector<std::uint32_t>& colours) {
    // Sixteen pixels at a time: those whose frame pixels are all there at one translucent alpha
    // become a group of their own, the others stay blended the general way.
    const std::size_t row = std::size_t{y} * width_ + (width_ - kLayerWidth) / 2;
    // Reads 16 pixels from x on, so the caller must first make sure that they all lie inside the
    // run.
    const auto groupAt = [&](std::uint32_t x) {
        for (std::uint32_t k = x; k < x + 16; ++k) {
            if (colours[row + k] == kTransparentPixel || alpha_[row + k] != alpha_[row + x] ||
                alpha_[row + x] >= kOpaque) {
                return false;
            }
        }
        return true;
    };
    std::uint32_t x = run.first;
    while (x < run.end) {
        if (x + 16 <= run.end && groupAt(x)) {
            centreRuns_.push_back(CentreRun{x, x + 16, CentreWay::blendFrameGroup,
                                            static_cast<std::uint32_t>(centrePrepared_.size())});
            for (std::uint32_t k = x; k < x + 16; ++k) {
                centrePrepared_.push_back(preparedFramePixel(colours[row + k], alpha_[row + k]));
            }
            x += 16;
            continue;
        }
        const std::uint32_t end = std::min(x + 16, run.end);
        // Joins pieces that failed the group test back into one blend. The size test keeps a run
        // of the previous row that happened to end at the same x from being extended.
        if (!centreRuns_.empty() && centreRuns_.back().way == CentreWay::blend &&
            centreRuns_.back().end == x && centreRuns_.size() > rowCentreRuns_[y]) {
            centreRuns_.back().end = end;
        } else {
            centreRuns_.push_back(CentreRun{x, end, CentreWay::blend});
        }
        x = end;
    }
}

// Changes nothing in the plan, so it can be replayed for picture after picture. Each row goes
// margins first, then centre, then clearing of the layer.
void WidescreenCagePlan::blend(PresentationCanvas& foreground, PresentationCanvas& canvas) const {
    if (colours_.empty() || canvas.size() != colours_.size() ||
        foreground.size() != kOriginalCanvasPixels) {
        throw std::invalid_argument("Invalid translucent cage canvas");
    }
    const std::uint32_t margin = (width_ - kLayerWidth) / 2;
    for (std::uint32_t y = 0; y < kCanvasHeight; ++y) {
        const std::size_t row = std::size_t{y} * width_;
        // frame, alpha and out all start at the row's left edge, which is what the margin runs
        // count from.
        const std::uint32_t* frame = &colours_[row];
        const std::uint8_t* alpha = &alpha_[row];
        std::uint32_t* out = &canvas[row];
        for (std::uint32_t k = rowRuns_[y]; k < rowRuns_[y + 1]; ++k) {
            const CageRun& run = runs_[k];
            if (run.blend) {
                blendPreparedSpan(&prepared_[run.prepared], run.alpha, out + run.start, run.length);
            } else {
                std::copy_n(frame + run.start, run.length, out + run.start);
            }
        }
        // The centred foreground covers the frame wherever it is not transparent.
        std::uint32_t* layer = &foreground[std::size_t{y} * kLayerWidth];
        // Centre runs count from the centre's left edge, as the layer's pixels do, so the three
        // wide pointers move past the margin to share one x with the layer.
        frame += margin;
        alpha += margin;
        out += margin;
        for (std::uint32_t k = rowCentreRuns_[y]; k < rowCentreRuns_[y + 1]; ++k) {
            const CentreRun& run = centreRuns_[k];
            const std::uint32_t x = run.first;
            const std::size_t count = run.end - run.first;
            switch (run.way) {
                case CentreWay::blend:
                    blendLayerSpan(layer + x, frame + x, alpha + x, out + x, count);
                    break;
                // With no frame pixel in the run, the layer takes the frame's place as the second
                // source, so the frame's colours are not read at all.
                case CentreWay::blendLayerAlone:
                    blendLayerSpan(layer + x, layer + x, alpha + x, out + x, count);
                    break;
                case CentreWay::copy:
                    copyLayerSpan(layer + x, frame + x, out + x, count);
                    break;
                case CentreWay::copyOverFrame:
                    copyLayerOverFrameSpan(layer + x, frame + x, out + x, count);
                    break;
                case CentreWay::copyLayerAlone:
                    copyLayerSpan(layer + x, layer + x, out + x, count);
                    break;
                // Takes no count: addCentreBlendRun makes these groups exactly 16 wide.
                case CentreWay::blendFrameGroup:
                    blendFrameGroupSpan(layer + x, frame + x, alpha + x,
                                        &centrePrepared_[run.prepared], out + x);
                    break;
            }
        }
        // Must come after the row's centre runs, which still read the layer.
        clearLayerSpan(layer, kLayerWidth);
    }
}

}  // namespace tvn
