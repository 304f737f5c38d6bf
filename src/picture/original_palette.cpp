/*
 * Converts 16-entry palettes between colour words with 3-bit channels and 0x00RRGGBB values, and
 * reads them from the image. The converters do not validate; a caller with words from elsewhere
 * runs the check functions first, as the image reader does before it returns a palette.
 */
#include "picture/original_palette.h"

#include <stdexcept>

namespace tvn {

namespace {

// Sixteen words of two bytes take 32 bytes, so a palette at this offset ends exactly at the end of
// the image.
constexpr std::uint32_t kLastPaletteOffset = ChipRamImage::kSize - 32;

}  // namespace

std::uint32_t rgbFromOriginalColour(OriginalColourWord word) {
    // Each channel is doubled to four bits and its low bit set when the channel is non-zero.
    std::uint32_t t = std::uint32_t{word} * 2;
    if ((word & 0x780) != 0) {
        t |= 0x100;
    }
    if ((word & 0x78) != 0) {
        t |= 0x10;
    }
    if ((word & 7) != 0) {
        t |= 0x1;
    }
    const std::uint32_t red = (t >> 8) & 15;
    const std::uint32_t green = (t >> 4) & 15;
    const std::uint32_t blue = t & 15;
    return red * 0x110000 + green * 0x1100 + blue * 0x11;
}

PaletteColours coloursOfPalette(const OriginalPalette& palette) {
    PaletteColours colours{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colours[i] = rgbFromOriginalColour(palette[i]);
    }
    return colours;
}

OriginalPalette originalPaletteOfColours(const PaletteColours& colours) {
    OriginalPalette palette{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint32_t c = colours[i];
        // Each shift drops the low five bits of a channel: 5 was widened to 0xBB, and 0xBB >> 5 is
        // 5 again.
        palette[i] = static_cast<OriginalColourWord>((((c >> 21) & 7) << 8) |
                                                     (((c >> 13) & 7) << 4) | ((c >> 5) & 7));
    }
    return palette;
}

void checkOriginalColour(OriginalColourWord word) {
    if ((word & kOriginalColourSpareBits) != 0) {
        throw std::invalid_argument("Original palette channel outside 0..7 range");
    }
}

void checkOriginalPalette(const OriginalPalette& palette) {
    for (const OriginalColourWord word : palette) {
        checkOriginalColour(word);
    }
}

OriginalPalette readImagePalette(const ChipRamImage& image, std::uint32_t offset) {
    // Comparing the offset itself, not offset + 32, keeps a value near the top of 32 bits from
    // wrapping into range.
    if (offset > kLastPaletteOffset) {
        throw std::invalid_argument("Native palette outside memory");
    }
    OriginalPalette palette{};
    for (std::uint32_t i = 0; i < palette.size(); ++i) {
        palette[i] = image.readWord(offset + 2 * i);
    }
    checkOriginalPalette(palette);
    return palette;
}

}  // namespace tvn
