#include "render/widescreen_cage_blend.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tvn {
namespace {

constexpr std::uint32_t kLayerWidth = 320;
constexpr std::uint8_t kNoFramePixel = 255;
constexpr std::uint32_t kOpaque = 80;

// n / 80 for every numerator of a channel blend (at most 80 x 255 + 40), as a multiply and a
// shift the compiler can run on many pixels at once.
constexpr std::uint32_t divideBy80(std::uint32_t n) {
    return (n * 52429u) >> 22;
}
constexpr bool divisionHolds() {
    for (std::uint32_t n = 0; n <= kOpaque * 255 + kOpaque / 2; ++n) {
        if (divideBy80(n) != n / 80) {
            return false;
        }
    }
    return true;
}
static_assert(divisionHolds());

// One run of a row: blendColour(c, below, alpha, 80) where the layer pixel c is below 80 %
// opaque, c itself where opaque, nothing where transparent. Written without branches so that
// it runs on several pixels at a time.
void blendRun(const std::uint32_t* layer, const std::uint8_t* alpha, std::uint32_t* canvas,
              std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t c = layer[i];
        const std::uint32_t b = canvas[i];
        const std::uint32_t a = alpha[i];
        const std::uint32_t rest = kOpaque - a;
        const std::uint32_t red =
            divideBy80(a * ((c >> 16) & 0xFF) + rest * ((b >> 16) & 0xFF) + kOpaque / 2);
        const std::uint32_t green =
            divideBy80(a * ((c >> 8) & 0xFF) + rest * ((b >> 8) & 0xFF) + kOpaque / 2);
        const std::uint32_t blue = divideBy80(a * (c & 0xFF) + rest * (b & 0xFF) + kOpaque / 2);
        const std::uint32_t blended = a == kOpaque ? c : (red << 16) | (green << 8) | blue;
        canvas[i] = c == kTransparentPixel ? b : blended;
    }
}

}  // namespace

bool WidescreenCagePlan::matches(const WidescreenFrame& frame, const PaletteColours& palette,
                                 std::size_t canvasPixels) const {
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
            if (index != 7 && index != 8 && index != kNoFramePixel &&
                sideFrameAlpha(x, width_) < kOpaque) {
                alpha = std::min(alpha, sideFrameAlpha(x, width_));
            }
            alpha_[at] = static_cast<std::uint8_t>(alpha);
        }
    }
    colours_ = std::move(colours);
}

void WidescreenCagePlan::blend(const PresentationCanvas& foreground,
                               PresentationCanvas& canvas) const {
    if (colours_.empty() || canvas.size() != colours_.size() ||
        foreground.size() != kOriginalCanvasPixels) {
        throw std::invalid_argument("Invalid translucent cage canvas");
    }
    const std::uint32_t margin = (width_ - kLayerWidth) / 2;
    std::array<std::uint32_t, kLayerWidth> centre{};
    for (std::uint32_t y = 0; y < kCanvasHeight; ++y) {
        const std::size_t row = std::size_t{y} * width_;
        const std::uint32_t* frame = &colours_[row];
        const std::uint8_t* alpha = &alpha_[row];
        std::uint32_t* out = &canvas[row];
        // The centred foreground covers the frame wherever it is not transparent.
        const std::uint32_t* layer = &foreground[std::size_t{y} * kLayerWidth];
        for (std::uint32_t x = 0; x < kLayerWidth; ++x) {
            centre[x] = layer[x] != kTransparentPixel ? layer[x] : frame[margin + x];
        }
        blendRun(frame, alpha, out, margin);
        blendRun(centre.data(), alpha + margin, out + margin, kLayerWidth);
        blendRun(frame + margin + kLayerWidth, alpha + margin + kLayerWidth,
                 out + margin + kLayerWidth, width_ - margin - kLayerWidth);
    }
}

}  // namespace tvn
