#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "picture/original_palette.h"
#include "picture/planar_image.h"
#include "render/presentation/presentation_view.h"

namespace tvn {

inline constexpr std::uint32_t kSoftwareObjectCount = 52;
inline constexpr std::uint32_t kCockpitFontBytes = 768;

// One blitter object of the original: per row and 16-pixel word column five words, the mask
// (a set bit keeps the pixel below) and the four planes.
struct SoftwareObject {
    std::uint32_t width = 0;  // words, 1..20
    std::uint32_t rows = 0;   // 1..200
    std::vector<std::uint16_t> words;

    friend bool operator==(const SoftwareObject&, const SoftwareObject&) = default;
};

// 1 where the 3D view shows through the cockpit picture, 0 on the cockpit; 320 x 200.
using CockpitExteriorMask = std::vector<std::uint8_t>;

// The cockpit extended sideways for a wide picture: W x 200 palette indices, 255 where
// neither the frame nor the cockpit has a pixel.
struct WidescreenFrame {
    std::uint32_t width = 0;  // a wide view's canvas width
    std::vector<std::uint8_t> indices;

    friend bool operator==(const WidescreenFrame&, const WidescreenFrame&) = default;
};

// The race picture's 2D material in host form, taken once per race so that drawing decodes
// nothing.
struct PresentationAssets {
    PlanarImage cockpit;  // 320 x 200 palette indices
    CockpitExteriorMask exteriorMask;
    // By view number; the narrow views' frames stay empty.
    std::array<WidescreenFrame, kPresentationViewCount> wideFrames;
    PaletteColours palette{};
    std::array<SoftwareObject, kSoftwareObjectCount> objects;  // 37..48 stay empty
    std::array<std::uint8_t, kCockpitFontBytes> cockpitFont{};

    WidescreenFrame& wideFrame(PresentationView view) {
        return wideFrames[presentationViewNumber(view)];
    }
    const WidescreenFrame& wideFrame(PresentationView view) const {
        return wideFrames[presentationViewNumber(view)];
    }
};

// The frame of the wide view whose canvas has this many pixels, or null for a canvas that is
// no wide view's (never another view's frame).
const WidescreenFrame* widescreenFrameOfCanvas(const PresentationAssets& assets,
                                               std::size_t canvasPixels);

// From the game payload (the cockpit picture and palette) and the prepared image (the font and
// the software objects as the image build laid them out). Failures are std::invalid_argument:
// "Expected512KiB initialized Chip RAM image", "Expected original408540-byte payload",
// "Image word outside supplied bytes", "Software object dimensions outside original canvas",
// "Software object source extent is invalid", "Software object has too many rows", and the
// picture decoder's and the mask and frame builders' own.
PresentationAssets buildPresentationAssets(std::span<const std::uint8_t> payload,
                                           std::span<const std::uint8_t> image);

}  // namespace tvn
