/*
 * Paints text in the image's font onto the menu page. Host text and strings stored in the image
 * both end in drawMenuGlyph, which paints at the cursor and moves it on. drawMenuText starts a
 * cursor of its own, while drawImageMenuString uses the caller's, so a later string can go on
 * where one ended. MenuStringReader supplies the stored bytes and throws when a string does not
 * end or leaves the image.
 */
#include "picture/menu_text.h"

#include <stdexcept>

#include "common/image_map/font_addresses.h"

namespace tvn {

namespace {

namespace fa = font_address;

constexpr std::uint8_t kFirstGlyph = 32;
constexpr std::uint8_t kLastGlyph = 126;
constexpr std::int32_t kColumns = 45;
constexpr std::int32_t kCellWidth = 7;
constexpr std::int32_t kRowHeight = 8;
constexpr std::size_t kHostTextLimit = 31;
constexpr std::uint8_t kStringEnd = 255;
constexpr std::uint8_t kPositionCode = 31;
// Two passes through the 256-byte window, after which a string without an end code is given up.
constexpr std::uint32_t kStringReadLimit = 512;

bool isGlyph(std::uint8_t code) {
    return code >= kFirstGlyph && code <= kLastGlyph;
}

// Reads the bytes of one menu string through its 256-byte window.
class MenuStringReader {
public:
    MenuStringReader(const ChipRamImage& image, std::uint32_t base, std::uint32_t start)
        : image_(image), base_(base), start_(start) {}

    std::uint8_t next() {
        if (read_ == kStringReadLimit) {
            throw std::invalid_argument("Unterminated menu string");
        }
        // Offsets wrap within the window: from start 250 the seventh byte is at base + 0. The
        // 64-bit sum keeps a large base from wrapping past the check below.
        const std::uint64_t address = std::uint64_t{base_} + ((start_ + read_) & 0xFF);
        ++read_;
        if (address >= ChipRamImage::kSize) {
            throw std::invalid_argument("Menu string outside native memory");
        }
        return image_.readByte(static_cast<std::uint32_t>(address));
    }

private:
    const ChipRamImage& image_;
    std::uint32_t base_;
    std::uint32_t start_;
    std::uint32_t read_ = 0;
};

}  // namespace

void drawMenuGlyph(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                   std::uint8_t code) {
    // Returns before the cursor moves, so such a code takes no column.
    if (!isGlyph(code)) {
        return;
    }
    const std::uint32_t glyph =
        fa::kGlyphs + static_cast<std::uint32_t>(code - kFirstGlyph) * fa::kGlyphBytes;
    // Both coordinates are taken unsigned, so whatever lies left of or above the page is
    // skipped like what lies beyond it.
    const std::uint32_t left =
        static_cast<std::uint32_t>(kCellWidth * cursor.column + cursor.xOffset);
    const std::uint32_t top = static_cast<std::uint32_t>(
        ((cursor.yOffset + kRowHeight * cursor.row) & 0xFF) - kRowHeight);
    for (std::uint32_t i = 0; i < 8; ++i) {
        const std::uint8_t bits = image.readByte(glyph + i);
        const std::uint32_t y = top + i;
        if (y >= kMenuPageHeight) {
            // Must not be a break: a top of -3 still puts rows 3 to 7 on the page.
            continue;
        }
        for (std::uint32_t b = 0; b < 8; ++b) {
            const std::uint32_t x = left + b;
            if ((bits & (0x80u >> b)) != 0 && x < kMenuPageWidth) {
                pixels[y * kMenuPageWidth + x] = cursor.colour;
            }
        }
    }
    // After column 44 comes 0 in the same row; the added kColumns brings a negative column into
    // range, -3 becoming 43.
    cursor.column = ((cursor.column + 1) % kColumns + kColumns) % kColumns;
}

void drawMenuText(const ChipRamImage& image, MenuPixels& pixels, std::string_view text,
                  std::int32_t column, std::int32_t row, std::uint8_t colour) {
    MenuTextCursor cursor{column, row, 4, 0, colour};
    for (std::size_t i = 0; i < text.size() && i < kHostTextLimit; ++i) {
        const auto code = static_cast<std::uint8_t>(text[i]);
        // The replacement takes a column, one mark per byte, where the bare code would take none.
        drawMenuGlyph(image, pixels, cursor, isGlyph(code) ? code : '?');
    }
}

void drawImageMenuString(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                         std::uint32_t base, std::uint32_t start) {
    MenuStringReader reader(image, base, start);
    for (;;) {
        const std::uint8_t code = reader.next();
        if (code == kStringEnd) {
            return;
        }
        if (code == kPositionCode) {
            // The column byte comes before the row byte; both are data, so 255 here does not end
            // the string.
            cursor.column = reader.next();
            cursor.row = reader.next();
            continue;
        }
        drawMenuGlyph(image, pixels, cursor, code);
    }
}

}  // namespace tvn
