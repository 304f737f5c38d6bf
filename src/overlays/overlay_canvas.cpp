/*
 * Paints rectangles and font text straight into a page's palette indices, stored row after row.
 * Ordinary text goes to drawMenuGlyph through a cursor, whereas squeezed text reads the glyph
 * bytes itself because it samples their columns. Parts beyond the page are skipped rather than
 * reported, and nothing is kept between calls.
 */
#include "overlays/overlay_canvas.h"

#include <algorithm>
#include <utility>

#include "common/image_map/font_addresses.h"
#include "picture/menu_text.h"

namespace tvn {

namespace {

namespace fa = font_address;

constexpr std::uint32_t kCellWidth = 7;
constexpr std::uint32_t kGlyphRows = 8;

bool isGlyph(char c) {
    return c >= 32 && c <= 126;
}

// Mirrors the 7-pixel cell whose top-left is (left, top): the font's ">" becomes "<". The eighth
// column of the glyph lies in the next cell and stays.
void mirrorCell(runtime::NativeMenuImage& page, std::uint32_t left, std::uint32_t top) {
    // A cell not wholly on the page is left alone, as the swaps could reach into the next row:
    // left 314 gives 321, above 320.
    if (left + kCellWidth > kMenuPageWidth || top + kGlyphRows > kMenuPageHeight) {
        return;
    }
    for (std::uint32_t i = 0; i < kGlyphRows; ++i) {
        std::uint8_t* row = page.pixels.data() + (top + i) * kMenuPageWidth + left;
        std::swap(row[0], row[6]);
        std::swap(row[1], row[5]);
        std::swap(row[2], row[4]);
    }
}

}  // namespace

void fillCanvasRect(runtime::NativeMenuImage& page, std::uint32_t x, std::uint32_t y,
                    std::uint32_t width, std::uint32_t height, std::uint8_t colour) {
    const std::uint32_t right = std::min(x + width, kMenuPageWidth);
    const std::uint32_t bottom = std::min(y + height, kMenuPageHeight);
    for (std::uint32_t row = y; row < bottom; ++row) {
        for (std::uint32_t column = x; column < right; ++column) {
            page.pixels[row * kMenuPageWidth + column] = colour;
        }
    }
}

void drawFontText(const ChipRamImage& image, runtime::NativeMenuImage& page, std::string_view text,
                  std::uint32_t x, std::uint32_t y, std::uint8_t colour) {
    // Splits the position so that drawMenuGlyph arrives back at (x, y). It subtracts 8 from its
    // vertical sum, hence the extra 8 here: for y 21, row 3 and yOffset 5 give 29 - 8 = 21.
    MenuTextCursor cursor;
    cursor.column = static_cast<std::int32_t>(x / kCellWidth);
    cursor.row = static_cast<std::int32_t>((y + kGlyphRows) / kGlyphRows);
    cursor.yOffset = static_cast<std::int32_t>(y % kGlyphRows);
    cursor.xOffset = static_cast<std::int32_t>(x % kCellWidth);
    cursor.colour = colour;
    for (const char c : text) {
        // Taken before drawing, since drawMenuGlyph advances the column.
        const std::uint32_t left =
            kCellWidth * static_cast<std::uint32_t>(cursor.column) + x % kCellWidth;
        if (c == '<') {
            drawMenuGlyph(image, page.pixels, cursor, '>');
            mirrorCell(page, left, y);
        } else {
            drawMenuGlyph(image, page.pixels, cursor, static_cast<std::uint8_t>(c));
        }
    }
}

void drawSqueezedFontText(const ChipRamImage& image, runtime::NativeMenuImage& page,
                          std::string_view text, std::uint32_t right, std::uint32_t y,
                          std::uint32_t pitch, std::uint8_t colour) {
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    // Wraps below zero when the text is too wide, and px wraps back: with right 20, pitch 4 and 6
    // characters, the first is clipped and the second starts at column 0.
    const std::uint32_t left = right - pitch * length;
    for (std::uint32_t k = 0; k < length; ++k) {
        // A skipped character still keeps its cell, because positions come from k.
        if (!isGlyph(text[k])) {
            continue;
        }
        const std::uint32_t glyph =
            fa::kGlyphs + static_cast<std::uint32_t>(text[k] - 32) * fa::kGlyphBytes;
        for (std::uint32_t i = 0; i < kGlyphRows; ++i) {
            const std::uint8_t bits = image.readByte(glyph + i);
            for (std::uint32_t c = 0; c < pitch; ++c) {
                const std::uint32_t px = left + pitch * k + c;
                const std::uint32_t py = y + i;
                // Pitch 4 samples glyph columns 0, 1, 3 and 5; the eighth column is never sampled.
                if ((bits & (0x80u >> (kCellWidth * c / pitch))) != 0 && px < kMenuPageWidth &&
                    py < kMenuPageHeight) {
                    page.pixels[py * kMenuPageWidth + px] = colour;
                }
            }
        }
    }
}

}  // namespace tvn
