#include "picture/menu_pictures.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "common/image_map/menu_addresses.h"

namespace tvn {

namespace {

namespace ma = menu_address;

constexpr std::uint32_t kBarWidth = 224;
constexpr std::int32_t kBarLeft = 32;
constexpr std::uint32_t kBarRows = 17;
constexpr std::uint32_t kTallBarRows = 25;
constexpr std::uint32_t kTallStyle = 3;

// Four interleaved plane words per 16 pixels (plane 0 first), 160 bytes a row: the index of
// the pixel at `bit` (15 the group's first) of a group's plane words.
inline std::uint8_t planeIndex(const std::array<std::uint32_t, 4>& planes, unsigned bit) {
    return static_cast<std::uint8_t>(((planes[0] >> bit) & 1u) | (((planes[1] >> bit) & 1u) << 1) |
                                     (((planes[2] >> bit) & 1u) << 2) |
                                     (((planes[3] >> bit) & 1u) << 3));
}

std::uint16_t menuWord(const ChipRamImage& image, std::uint64_t address) {
    if (address > ChipRamImage::kSize - 2) {
        throw std::invalid_argument("Menu word outside native memory");
    }
    return image.readWord(static_cast<std::uint32_t>(address));
}

std::uint16_t indexedWord(const ChipRamImage& image, std::uint64_t address) {
    if (address > ChipRamImage::kSize - 2) {
        throw std::out_of_range("Menu bar word outside image");
    }
    return image.readWord(static_cast<std::uint32_t>(address));
}

std::uint64_t barPicture(const ChipRamImage& image, std::uint32_t style) {
    const std::uint64_t at = std::uint64_t{ma::kBarOffsets} + 4ull * style;
    const std::uint64_t high = menuWord(image, at);
    const std::uint64_t low = menuWord(image, at + 2);
    return ma::kBarPictures + ((high << 16) | low);
}

template <class ReadWord>
void drawBarRow(MenuPixels& pixels, std::int64_t y, std::uint64_t sourceRow, ReadWord readWord) {
    if (y < 0 || y >= kMenuPageHeight) {
        return;
    }
    // Group by group: its four plane words read in order, then its sixteen pixels, so that a
    // word beyond the image stops the row where reading pixel by pixel would.
    std::uint8_t* out = &pixels[static_cast<std::size_t>(y) * kMenuPageWidth + kBarLeft];
    for (std::uint32_t group = 0; group < kBarWidth / 16; ++group, out += 16) {
        std::array<std::uint32_t, 4> planes{};
        for (unsigned p = 0; p < 4; ++p) {
            planes[p] = readWord(sourceRow + 8 * group + 2 * p);
        }
        for (unsigned x = 0; x < 16; ++x) {
            out[x] = planeIndex(planes, 15 - x);
        }
    }
}

}  // namespace

runtime::NativeMenuImage decodeMenuBackground(const ChipRamImage& image) {
    runtime::NativeMenuImage page;
    for (std::uint32_t i = 0; i < page.colours.size(); ++i) {
        page.colours[i] = rgbFromOriginalColour(image.readWord(ma::kPalette + 2 * i));
    }
    // Each 16-pixel group's four plane words are read once and give its sixteen indices.
    const auto picture = image.view(ma::kBackground, ma::kPictureRowBytes * kMenuPageHeight).data();
    std::uint8_t* out = page.pixels.data();
    for (std::uint32_t group = 0; group < kMenuPagePixels / 16; ++group, out += 16) {
        const std::uint8_t* words = picture + 8 * group;
        std::array<std::uint32_t, 4> planes{};
        for (unsigned p = 0; p < 4; ++p) {
            planes[p] = (std::uint32_t{words[2 * p]} << 8) | words[2 * p + 1];
        }
        for (unsigned x = 0; x < 16; ++x) {
            out[x] = planeIndex(planes, 15 - x);
        }
    }
    return page;
}

std::int32_t drawMenuBar(const ChipRamImage& image, MenuPixels& pixels, std::int32_t textRow,
                         std::uint32_t style) {
    const std::uint64_t picture = barPicture(image, style);
    const std::int32_t top = 8 * textRow - 9;
    const std::uint32_t rows = style == kTallStyle ? kTallBarRows : kBarRows;
    const auto readWord = [&image](std::uint64_t address) { return menuWord(image, address); };
    for (std::uint32_t i = 0; i < rows; ++i) {
        drawBarRow(pixels, std::int64_t{top} + i, picture + std::uint64_t{ma::kPictureRowBytes} * i,
                   readWord);
    }
    return top;
}

void drawTallMenuBar(const ChipRamImage& image, MenuPixels& pixels, std::int32_t textRow,
                     std::uint32_t style, std::uint32_t lines) {
    const std::uint64_t picture = barPicture(image, style);
    const std::int64_t top = 8 * std::int64_t{textRow} - 9;
    const std::uint64_t rows = 8ull * lines + (style == kTallStyle ? 17 : 9);
    const auto readWord = [&image](std::uint64_t address) { return indexedWord(image, address); };
    // Rows below the page are neither drawn nor read, so a huge line count costs nothing.
    for (std::uint64_t i = 0; i < rows && top + static_cast<std::int64_t>(i) < kMenuPageHeight;
         ++i) {
        std::uint64_t source = i;
        if (lines >= 2 && i >= 9) {
            // The band under the first nine rows repeats every 8 rows; the last band comes from
            // the picture's own bottom rows.
            const std::uint64_t band = std::min<std::uint64_t>(lines - 1, (i - 9) / 8 + 1);
            source = i - 8 * band;
        }
        drawBarRow(pixels, top + static_cast<std::int64_t>(i),
                   picture + std::uint64_t{ma::kPictureRowBytes} * source, readWord);
    }
}

void convertMenuImageToColours(const runtime::NativeMenuImage& page,
                               std::vector<std::uint32_t>& colours) {
    colours.resize(kMenuPagePixels);
    const std::uint8_t* pixels = page.pixels.data();
    std::uint32_t* out = colours.data();
    for (std::size_t k = 0; k < kMenuPagePixels; ++k) {
        const std::uint8_t index = pixels[k];
        if (index >= page.colours.size()) {
            throw std::out_of_range("Menu pixel outside the palette");
        }
        out[k] = page.colours[index];
    }
}

}  // namespace tvn
