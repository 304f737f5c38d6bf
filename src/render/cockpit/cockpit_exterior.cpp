/*
 * Derives two things from the 320 x 200 cockpit picture: a mask of the outside area that lets the
 * 3D view through, and wider frames whose side braces run on into the margins. The mask comes from
 * a flood fill and is an input of the frame builder, so it has to exist first. The frame builder
 * copies the masked picture to the centre, then overwrites the upper part of the outer columns and
 * fills the margins from one shared brace profile, so both follow the same slope.
 */
#include "render/cockpit/cockpit_exterior.h"

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tvn {

namespace {

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 200;
constexpr std::uint32_t kPixels = kWidth * kHeight;
constexpr std::uint8_t kOutline = 9;
constexpr std::uint8_t kBraceHighlight = 12;
// Marks frame positions that the cockpit does not cover.
constexpr std::uint8_t kNoPixel = 255;
constexpr std::uint32_t kBraceColumns = 14;
constexpr std::int64_t kBraceTop = 85;
constexpr std::int64_t kBraceBottom = 164;
constexpr std::int64_t kPatternRows = 33;  // rows 85..117 of the brace pattern

// at() indexes without a bounds check, so the public builders call this before reading any pixel.
bool validPicture(const PlanarImage& picture) {
    return picture.width == kWidth && picture.height == kHeight && picture.pixels.size() == kPixels;
}

std::uint8_t at(const PlanarImage& picture, std::uint32_t x, std::uint32_t y) {
    return picture.pixels[y * kWidth + x];
}

bool insideWindow(std::uint32_t x, std::uint32_t y) {
    return x >= 32 && x <= 287 && y >= 16 && y <= 143;
}

// Rows 8..15 between columns 32 and 287 belong neither to this region nor to the window, so the
// fill cannot enter them and they stay part of the frame.
bool insideFillRegion(std::uint32_t x, std::uint32_t y) {
    return y <= 143 && (y <= 7 || x <= 31 || x >= 288);
}

// The slope k of the brace highlight's mid line, negated: the margins continue it.
double braceSlope(const PlanarImage& picture) {
    double sumJ = 0;
    double sumMid = 0;
    double sumJMid = 0;
    double sumJJ = 0;
    // Least-squares line through the highlight's middle row in each of the 14 leftmost columns.
    // Only the left side is measured; the right brace reuses the slope mirrored. The column
    // numbers are fixed, so the denominator is the constant 14 * 819 - 91 * 91 = 3185 and cannot
    // be zero.
    for (std::uint32_t j = 0; j < kBraceColumns; ++j) {
        std::int64_t first = -1;
        std::int64_t last = -1;
        for (std::int64_t y = kBraceTop; y <= kBraceBottom; ++y) {
            if (at(picture, j, static_cast<std::uint32_t>(y)) == kBraceHighlight) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        if (first < 0) {
            throw std::invalid_argument("Missing original brace highlight");
        }
        const double mid = static_cast<double>((first + last) / 2);
        sumJ += j;
        sumMid += mid;
        sumJMid += j * mid;
        sumJJ += static_cast<double>(j) * j;
    }
    const double n = kBraceColumns;
    const double s = (n * sumJMid - sumJ * sumMid) / (n * sumJJ - sumJ * sumJ);
    // A highlight whose middle row drops by 0.5 per column towards the centre gives k = 0.5, which
    // makes the brace start lower the further out a column lies.
    return -s;
}

// The frame's index at row y of a column at signed distance c from the margin edge (c = 0..13
// inside the picture, -d for the d-th margin column) on the left or right side.
std::uint8_t braceProfile(const PlanarImage& picture, double k, std::int64_t c, std::int64_t y,
                          bool right) {
    // Column 14, or 305 on the right, is the reference with offset 0. With k = 0.5, the margin
    // column c = -6 gets off = 10, so its brace starts at row 95 and rows 95..127 repeat reference
    // rows 85..117.
    const std::int64_t off = std::lround(static_cast<double>(14 - c) * k);
    if (y < off + kBraceTop) {
        return kNoPixel;
    }
    if (y < off + kBraceTop + kPatternRows) {
        return at(picture, right ? 305 : 14, static_cast<std::uint32_t>(y - off));
    }
    // Below the pattern, colour 7 gives way to 8 at row 194 - 2c, which is row 194 for c = 0. From
    // c = -3 outwards that limit reaches 200, so 7 runs to the bottom.
    return c < 10 && y < 194 - 2 * c ? 7 : 8;
}

}  // namespace

std::uint8_t cockpitIndexWithGapFix(const PlanarImage& picture, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t index = at(picture, x, y);
    if (y == 83 && index == 0 &&
        ((x == 16 && at(picture, 17, 83) == kOutline) ||
         (x == 303 && at(picture, 302, 83) == kOutline))) {
        return kOutline;
    }
    return index;
}

CockpitExteriorMask buildCockpitExteriorMask(const PlanarImage& picture) {
    if (!validPicture(picture)) {
        throw std::invalid_argument("Invalid cockpit mask source");
    }
    CockpitExteriorMask mask(kPixels, 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stack;
    // Coordinates are signed 64-bit so that stepping left or up from 0 gives -1 and is rejected
    // instead of wrapping. A pixel is marked when it is pushed, so it enters the stack at most
    // once and the loop ends.
    const auto fill = [&](std::int64_t x, std::int64_t y) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
            return;
        }
        const auto ux = static_cast<std::uint32_t>(x);
        const auto uy = static_cast<std::uint32_t>(y);
        if (insideFillRegion(ux, uy) && mask[uy * kWidth + ux] == 0 &&
            cockpitIndexWithGapFix(picture, ux, uy) == 0) {
            mask[uy * kWidth + ux] = 1;
            stack.emplace_back(ux, uy);
        }
    };
    fill(0, 0);
    fill(kWidth - 1, 0);
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        fill(std::int64_t{x} - 1, y);
        fill(std::int64_t{x} + 1, y);
        fill(x, std::int64_t{y} - 1);
        fill(x, std::int64_t{y} + 1);
    }
    return mask;
}

WidescreenFrame buildWidescreenFrame(const PlanarImage& picture, const CockpitExteriorMask& mask,
                                     std::uint32_t width) {
    if (!wideViewOfCanvas(std::size_t{width} * kHeight) || !validPicture(picture) ||
        mask.size() != kPixels) {
        throw std::invalid_argument("Invalid widescreen frame source");
    }
    const double k = braceSlope(picture);
    WidescreenFrame frame{width, std::vector<std::uint8_t>(std::size_t{width} * kHeight, kNoPixel)};
    const std::uint32_t m = (width - kWidth) / 2;
    const auto set = [&](std::uint32_t x, std::uint32_t y, std::uint8_t value) {
        frame.indices[std::size_t{y} * width + x] = value;
    };
    // Window and exterior pixels are skipped and keep kNoPixel; the rest of the picture moves
    // right by the margin width m.
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            if (!insideWindow(x, y) && mask[y * kWidth + x] == 0) {
                set(m + x, y, cockpitIndexWithGapFix(picture, x, y));
            }
        }
    }
    for (std::uint32_t c = 0; c < kBraceColumns; ++c) {
        for (const bool right : {false, true}) {
            const std::uint32_t column = right ? kWidth - 1 - c : c;
            // r0 is the first row from 100 on where the picture shows brace interior, colour 7 or
            // 8. From there down the copied pixels stay; above it the profile replaces them,
            // writing kNoPixel over anything copied above the brace. This must therefore follow
            // the copy.
            std::uint32_t r0 = 100;
            while (r0 < 160 && at(picture, column, r0) != 7 && at(picture, column, r0) != 8) {
                ++r0;
            }
            if (r0 == 160) {
                throw std::invalid_argument("Missing original side interior");
            }
            for (std::uint32_t y = 0; y < r0; ++y) {
                set(m + column, y, braceProfile(picture, k, c, y, right));
            }
        }
    }
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        // c runs on from 0 to -1, -2 and so on, which joins the margin to the picture's edge
        // column without a break in the slope.
        for (std::uint32_t d = 1; d <= m; ++d) {
            const auto c = -static_cast<std::int64_t>(d);
            set(m - d, y, braceProfile(picture, k, c, y, false));
            set(m + kWidth - 1 + d, y, braceProfile(picture, k, c, y, true));
        }
    }
    return frame;
}

// Needs the cockpit picture and the exterior mask already in the assets; a mask of the wrong size
// makes buildWidescreenFrame throw.
void buildWidescreenFrames(PresentationAssets& assets) {
    for (const PresentationViewEntry& entry : kPresentationViews) {
        if (entry.layout.wide) {
            assets.wideFrame(entry.view) =
                buildWidescreenFrame(assets.cockpit, assets.exteriorMask,
                                     static_cast<std::uint32_t>(entry.layout.canvasWidth));
        }
    }
}

}  // namespace tvn
