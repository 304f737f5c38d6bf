/*
 * Paints the cockpit's pieces into canvases of 32-bit pixels, turning four-bit indices into
 * colours through the assets' palette. Bitplane objects all end in drawSoftwareObject; the body
 * and wheel routines call it in a fixed order, so that later pieces cover earlier ones. Routines
 * for the 320x200 canvas check its size first, while the wide ones derive their width from the
 * pixel count divided by 200 and then centre or blend a finished layer over what is already there.
 * Nothing is remembered between calls, so the picture depends on the order in which a caller makes
 * them.
 */
#include "render/cockpit/cockpit_layers.h"

#include <array>
#include <stdexcept>

#include "render/cockpit/cockpit_exterior.h"
#include "render/layers/layer_pixel_spans.h"

namespace tvn {

namespace {

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 200;
constexpr std::uint32_t kStripLeft = 32;
// Marks a frame position without a pixel. It has to be tested before the index is masked, because
// 255 & 15 would pass as colour 15.
constexpr std::uint8_t kNoFramePixel = 255;

// Only the pixel count is compared; the y * kWidth + x indexing throughout this file relies on it.
void requireOriginalCanvas(const PresentationCanvas& canvas) {
    if (canvas.size() != kOriginalCanvasPixels) {
        throw std::invalid_argument("Expected320x200 replay canvas");
    }
}

void requireMask(const PresentationAssets& assets) {
    if (assets.exteriorMask.size() != kOriginalCanvasPixels) {
        throw std::invalid_argument("Invalid cockpit exterior mask");
    }
}

bool wideCanvas(std::size_t pixels) {
    return wideViewOfCanvas(pixels).has_value();
}

// The window is 256 x 128 pixels with its edges inside: x = 32 and x = 287 belong to it, x = 288
// does not.
bool outsideWindow(std::uint32_t x, std::uint32_t y) {
    return x < 32 || x > 287 || y < 16 || y > 143;
}

// The number indexes the placements before drawSoftwareObject checks it, so callers pass fixed
// numbers or ones built from a frame already limited to 0..2.
void drawObjectAt(const PresentationAssets& assets, const SoftwareObjectFrame& objects,
                  std::uint32_t object, PresentationCanvas& canvas) {
    drawSoftwareObject(assets, object, objects.placements[object], canvas);
}

}  // namespace

namespace {

// The four pixels of a nibble of one plane word, the first pixel (the nibble's top bit) in the
// lowest byte.
constexpr std::array<std::uint32_t, 16> kNibblePixels = [] {
    std::array<std::uint32_t, 16> spread{};
    for (std::uint32_t n = 0; n < 16; ++n) {
        for (std::uint32_t k = 0; k < 4; ++k) {
            // For n = 0b0011 the last two pixels are set, giving 0x01010000; n = 0b1000 gives
            // 0x00000001.
            spread[n] |= ((n >> (3 - k)) & 1u) << (8 * k);
        }
    }
    return spread;
}();

// The palette indices of four pixels of an object word, one byte each, from the bits at
// `shift` of its four planes.
std::uint32_t quarterIndices(const std::uint16_t* words, unsigned shift) {
    // Each looked-up byte is 0 or 1, so shifting by up to 3 stays within its byte and the four
    // planes combine to an index of 0..15. Word 0 is the mask, hence the planes start at word 1. A
    // pixel set in words 1 and 3 only becomes 1 + 4 = 5.
    return kNibblePixels[(words[1] >> shift) & 15u] |
           kNibblePixels[(words[2] >> shift) & 15u] << 1 |
           kNibblePixels[(words[3] >> shift) & 15u] << 2 |
           kNibblePixels[(words[4] >> shift) & 15u] << 3;
}

// Sixteen pixels of an object inside the canvas with no preserved pixel over nonzero planes:
// each clear-mask pixel takes the colour its four planes index, four pixels at a time.
void drawWholeObjectWord(const std::uint16_t* words, const PaletteColours& palette,
                         std::uint32_t* out) {
    if (words[0] == 0) {
        // No pixel of the sixteen is preserved, as in most of the cockpit's body.
        for (std::uint32_t quarter = 0; quarter < 4; ++quarter) {
            // Quarter 0 takes bits 15..12 with shift 12 and quarter 3 takes bits 3..0 with shift
            // 0, so the output runs from left to right.
            const std::uint32_t indices = quarterIndices(words, 12 - 4 * quarter);
            for (std::uint32_t k = 0; k < 4; ++k) {
                out[4 * quarter + k] = palette[(indices >> (8 * k)) & 15u];
            }
        }
        return;
    }
    for (std::uint32_t quarter = 0; quarter < 4; ++quarter) {
        const unsigned shift = 12 - 4 * quarter;
        const std::uint32_t indices = quarterIndices(words, shift);
        const std::uint32_t mask = (words[0] >> shift) & 15u;
        for (std::uint32_t k = 0; k < 4; ++k) {
            // The leftmost pixel is the top bit of the mask nibble but the lowest byte of the
            // indices, which is why one counts with 3 - k and the other with 8 * k.
            if (((mask >> (3 - k)) & 1u) == 0) {
                out[4 * quarter + k] = palette[(indices >> (8 * k)) & 15u];
            }
        }
    }
}

}  // namespace

void drawSoftwareObject(const PresentationAssets& assets, std::uint32_t object,
                        const ObjectPlacement& placement, PresentationCanvas& canvas) {
    requireOriginalCanvas(canvas);
    const SoftwareObject& source = assets.objects.at(object);
    // The width counts 16-pixel words and is also the row stride of the source, so it must match
    // exactly. A smaller height only leaves off the bottom rows.
    if (placement.width != source.width || placement.height > source.rows) {
        throw std::invalid_argument("Object placement exceeds immutable source image");
    }
    for (std::uint32_t i = 0; i < placement.height; ++i) {
        const std::uint32_t y = std::uint32_t{placement.y} + i;
        for (std::uint32_t j = 0; j < source.width; ++j) {
            // Five words describe sixteen pixels: the mask, then planes 0 to 3. In an object two
            // words wide, row 1 starts at word 5 * (1 * 2 + 0) = 10.
            const std::uint16_t* words = &source.words[5 * (i * source.width + j)];
            const std::uint32_t left = std::uint32_t{placement.x} + 16 * j;
            const auto planes =
                static_cast<std::uint16_t>(words[1] | words[2] | words[3] | words[4]);
            // The fast path needs all sixteen pixels on the canvas: left = 304 ends at column 319
            // and qualifies, 305 does not. It also needs no plane bit under a set mask bit,
            // because drawWholeObjectWord does not look for that error.
            if (y < kHeight && left + 15 < kWidth && (words[0] & planes) == 0) {
                drawWholeObjectWord(words, assets.palette, &canvas[y * kWidth + left]);
                continue;
            }
            // At an edge of the canvas, or with a preserved pixel to refuse in its place.
            for (std::uint32_t b = 0; b < 16; ++b) {
                const std::uint32_t x = std::uint32_t{placement.x} + 16 * j + b;
                // Clipping comes before the mask test, so a preserved pixel with plane bits raises
                // no error when it lies off the canvas.
                if (x >= kWidth || y >= kHeight) {
                    continue;
                }
                const unsigned bit = 15 - b;
                std::uint32_t index = 0;
                for (std::uint32_t p = 0; p < 4; ++p) {
                    index |= ((words[1 + p] >> bit) & 1u) << p;
                }
                if (((words[0] >> bit) & 1u) == 0) {
                    canvas[y * kWidth + x] = assets.palette[index];
                } else if (index != 0) {
                    throw std::invalid_argument("Preserved object pixel has nonzero source planes");
                }
            }
        }
    }
}

void drawDamageStrip(const PresentationAssets& assets, const SoftwareObjectFrame& objects,
                     PresentationCanvas& canvas, bool throughMask) {
    requireOriginalCanvas(canvas);
    if (throughMask) {
        requireMask(assets);
    }
    for (std::uint32_t y = 0; y < kDamageStripRows; ++y) {
        for (std::uint32_t x = 0; x < kDamageStripColumns; ++x) {
            const std::uint32_t at = y * kWidth + kStripLeft + x;
            // A zero mask byte marks the cockpit itself. Without throughMask the mask is neither
            // read nor checked for size, and the whole strip is painted.
            if (!throughMask || assets.exteriorMask[at] == 0) {
                canvas[at] = assets.palette[objects.damageStrip[y][x] & 15];
            }
        }
    }
}

void drawCockpitBody(const PresentationAssets& assets, const SoftwareObjectFrame& objects,
                     PresentationCanvas& canvas, bool throughMask) {
    requireOriginalCanvas(canvas);
    // drawDamageStrip makes the same check, but only after both objects are painted; made here, it
    // refuses a wrong mask while the canvas is still unchanged.
    if (throughMask) {
        requireMask(assets);
    }
    drawObjectAt(assets, objects, 13, canvas);
    drawObjectAt(assets, objects, 14, canvas);
    drawDamageStrip(assets, objects, canvas, throughMask);
}

// With the body, objects 13 and 14 go down first and the damage strip last, so wheels and flames
// cover the body and the strip covers them all where they overlap. The throughMask flag affects
// the strip alone, yet the mask's size is checked even when no body is drawn.
void drawCockpitWheelsAndFlames(const PresentationAssets& assets,
                                const SoftwareObjectFrame& objects, PresentationCanvas& canvas,
                                bool throughMask, bool withBody) {
    requireOriginalCanvas(canvas);
    if (throughMask) {
        requireMask(assets);
    }
    const std::uint32_t c = objects.wheelRotationFrame;
    // The limit also keeps 5 - c from wrapping around, as the subtraction is unsigned.
    if (c > 2) {
        throw std::invalid_argument("Wheel rotation frame outside original0..2 range");
    }
    if (withBody) {
        drawObjectAt(assets, objects, 13, canvas);
        drawObjectAt(assets, objects, 14, canvas);
    }
    // The rotation frame selects a pair of objects counted from opposite ends: 0 gives 0 and 5, 1
    // gives 1 and 4, 2 gives 2 and 3.
    for (const std::uint32_t object : {c, 5 - c, 10u, 11u, 12u}) {
        drawObjectAt(assets, objects, object, canvas);
    }
    if (objects.flameOn != 0) {
        const std::uint32_t d = objects.flameFrame;
        // The flame frame is checked only while the flames are on, and by then the wheels are
        // already on the canvas.
        if (d > 2) {
            throw std::invalid_argument("Flame frame outside original0..2 range");
        }
        // Frames 0 and 1 use the pairs 6 and 8, and 7 and 9. Frame 2 needs its own numbers, 49 and
        // 50, since 6 + 2 would give object 8 of frame 0 again.
        drawObjectAt(assets, objects, d == 2 ? 49 : 6 + d, canvas);
        drawObjectAt(assets, objects, d == 2 ? 50 : 8 + d, canvas);
    }
    if (withBody) {
        drawDamageStrip(assets, objects, canvas, throughMask);
    }
}

void drawOriginalBackground(const PresentationAssets& assets, PresentationCanvas& canvas) {
    const PlanarImage& picture = assets.cockpit;
    if (picture.width != kWidth || picture.height != kHeight ||
        picture.pixels.size() != kOriginalCanvasPixels) {
        throw std::invalid_argument("Original background dimensions are invalid");
    }
    // The canvas may arrive with any size. It is resized only after the picture has passed its
    // checks, so a refusal leaves it unchanged.
    canvas.resize(kOriginalCanvasPixels);
    for (std::size_t i = 0; i < kOriginalCanvasPixels; ++i) {
        canvas[i] = assets.palette[picture.pixels[i] & 15];
    }
}

void compositeCockpitExterior(const PresentationAssets& assets, PresentationCanvas& canvas) {
    requireOriginalCanvas(canvas);
    requireMask(assets);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            // Both conditions must hold: the window keeps the 3D picture whatever the mask says,
            // and outside it the cockpit is painted only where the mask byte is zero.
            if (outsideWindow(x, y) && assets.exteriorMask[y * kWidth + x] == 0) {
                canvas[y * kWidth + x] =
                    assets.palette[cockpitIndexWithGapFix(assets.cockpit, x, y) & 15];
            }
        }
    }
}

void fillWidescreenFrame(const PresentationAssets& assets, PresentationCanvas& canvas) {
    const WidescreenFrame* wide = widescreenFrameOfCanvas(assets, canvas.size());
    // Equal sizes let one running index serve both the frame and the canvas.
    if (wide == nullptr || wide->indices.size() != canvas.size()) {
        throw std::invalid_argument("Invalid widescreen frame canvas");
    }
    const std::vector<std::uint8_t>& frame = wide->indices;
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        if (frame[i] != kNoFramePixel) {
            canvas[i] = assets.palette[frame[i] & 15];
        }
    }
}

namespace {

// The centre's left column in a wide canvas, after the checks both centrings make.
std::size_t centredMargin(const PresentationCanvas& layer, const PresentationCanvas& canvas) {
    requireOriginalCanvas(layer);
    if (!wideCanvas(canvas.size())) {
        throw std::invalid_argument("Invalid centred foreground canvas");
    }
    // The unsigned subtraction needs a width of at least 320, which rests on wideCanvas having
    // accepted the size. A canvas 400 wide would have 80,000 pixels and a margin of (400 - 320) /
    // 2 = 40.
    return (canvas.size() / kHeight - kWidth) / 2;
}

}  // namespace

void compositeCentredForeground(const PresentationCanvas& layer, PresentationCanvas& canvas) {
    const std::size_t margin = centredMargin(layer, canvas);
    const std::size_t width = canvas.size() / kHeight;
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        // Layer rows lie 320 pixels apart and canvas rows a full canvas width apart, so each row
        // is placed on its own.
        const std::uint32_t* row = &layer[y * kWidth];
        copyLayerSpan(row, row, &canvas[y * width + margin], kWidth);
    }
}

// The layer is used up by this call; where its pixels are needed again, compositeCentredForeground
// leaves them in place.
void moveCentredForeground(PresentationCanvas& layer, PresentationCanvas& canvas) {
    const std::size_t margin = centredMargin(layer, canvas);
    const std::size_t width = canvas.size() / kHeight;
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        moveLayerSpan(&layer[y * kWidth], &canvas[y * width + margin], kWidth);
    }
}

void blendTranslucentCage(const PresentationAssets& assets, const PresentationCanvas& layer,
                          PresentationCanvas& canvas, bool paletteMode) {
    const WidescreenFrame* wide = widescreenFrameOfCanvas(assets, canvas.size());
    if (wide == nullptr || layer.size() != canvas.size()) {
        throw std::invalid_argument("Invalid translucent cage canvas");
    }
    const WidescreenFrame& frame = *wide;
    if (frame.indices.size() != canvas.size()) {
        throw std::invalid_argument("Invalid side-frame geometry");
    }
    const auto width = static_cast<std::uint32_t>(canvas.size() / kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = std::size_t{y} * width + x;
            const std::uint32_t c = layer[at];
            if (c == kTransparentPixel) {
                continue;
            }
            // Alpha counts in eightieths, so 80 is opaque and replaces the canvas pixel outright.
            // The row sets the starting value.
            std::uint32_t alpha = cageAlpha(y);
            std::uint32_t pairBase = 256;
            const std::uint8_t framePixel = frame.indices[at];
            // A side-frame pixel is any frame pixel other than 7 and 8 in a column where the side
            // fade is below 80. It takes the weaker of the two alphas, and the base 512 even when
            // the cage's alpha is the weaker one.
            if (framePixel != 7 && framePixel != 8 && framePixel != kNoFramePixel &&
                sideFrameAlpha(x, width) < 80) {
                alpha = std::min(alpha, sideFrameAlpha(x, width));
                pairBase = 512;
            }
            if (alpha == 80) {
                canvas[at] = c;
            } else if (!paletteMode) {
                canvas[at] = blendColour(c, canvas[at], alpha, 80);
            } else {
                // Both values must be plain indices for the packed pair to be unambiguous. A
                // packed pixel is at least 256, so blending over it a second time is refused.
                if (c >= 16 || canvas[at] >= 16) {
                    throw std::invalid_argument(
                        "Upper cage capture requires original palette indices");
                }
                // The canvas index goes into the low four bits and the layer index into the next
                // four: layer 3 over canvas 5 gives 256 + 5 + 48 = 309 for the cage and 565 for
                // the side frame.
                canvas[at] = pairBase + canvas[at] + 16 * c;
            }
        }
    }
}

}  // namespace tvn
