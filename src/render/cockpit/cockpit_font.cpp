/*
 * Feeds character codes through a small state machine kept entirely in the chip RAM image, so a
 * sequence may be split over separate calls. drawCockpitGlyph handles escapes, erasing and ignored
 * codes, and passes the rest to drawGlyph. That one turns the cursor into pixels, draws into one
 * buffer, mirrors the touched words into the other unless a single target is selected, and
 * advances the cursor.
 */
#include "render/cockpit/cockpit_font.h"

#include <stdexcept>

#include "common/image_map/font_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/season_addresses.h"
#include "render/cockpit/cockpit_framebuffer.h"

namespace tvn {

namespace {

namespace fa = font_address;

constexpr std::uint8_t kEscape = 31;
constexpr std::uint8_t kErase = 127;
constexpr std::uint8_t kRaisedText = 0x41;
// Columns 0..44 at 7 pixels each take 315 of a row's 320 pixels.
constexpr std::uint8_t kLastColumn = 44;
constexpr std::uint32_t kCellWidth = 7;

bool bit7(const ChipRamImage& image, std::uint32_t address) {
    return (image.readByte(address) & 0x80) != 0;
}

void drawGlyph(ChipRamImage& image, std::uint8_t code) {
    if (image.readByte(fa::kAlternateFont) != 0) {
        throw std::invalid_argument("Cockpit primary font routine received alternate font state");
    }
    const std::uint32_t x =
        kCellWidth * image.readByte(fa::kCursorColumn) + image.readByte(fa::kXAdjustment);
    // The row position wraps at 256, while x is left unwrapped.
    const std::uint32_t y =
        (8u * image.readByte(fa::kCursorRow) + image.readByte(fa::kYAdjustment)) & 0xFF;
    image.writeByte(fa::kLastGlyphWord, static_cast<std::uint8_t>(x >> 4));
    image.writeByte(fa::kLastGlyphBit, static_cast<std::uint8_t>(x & 15));
    const bool targetOnly = bit7(image, fa::kTargetSwitch);
    std::uint32_t base = targetOnly ? image.readLong(prepared_image_address::kObjectScreenPointer)
                                    : framebufferA(image) + kFramebufferBytes;
    // In this mode text sits 8 rows higher. Moving the base instead of y keeps the copy into
    // buffer A aligned, since it uses the same base.
    if (image.readByte(season_address::kOpponentMode) == kRaisedText) {
        base -= 8 * kFramebufferRowBytes;
    }
    const std::uint8_t foreground = planeColourOfWords(image, fa::kForegroundColour);
    const std::uint8_t background = planeColourOfWords(image, fa::kBackgroundColour);
    // The glyph table starts at the space. Codes below 32 wrap to its far end: code 5 selects
    // entry 229.
    const std::uint32_t glyph = fa::kGlyphs + fa::kGlyphBytes * ((code - 32u) & 0xFF);
    for (std::uint32_t i = 0; i < 8; ++i) {
        const std::uint32_t line = y + i;
        if (!bit7(image, fa::kTransparentSwitch)) {
            // The background is 7 pixels wide but the glyph has 8 bits, so its last column reaches
            // into the next cell and is covered if that cell is then drawn with a background.
            for (std::uint32_t j = 0; j < kCellWidth; ++j) {
                setFramebufferPixel(image, base, x + j, line, background);
            }
        }
        const std::uint8_t bits = image.readByte(glyph + i);
        for (std::uint32_t j = 0; j < 8; ++j) {
            if ((bits & (0x80u >> j)) != 0) {
                setFramebufferPixel(image, base, x + j, line, foreground);
            }
        }
        if (!targetOnly) {
            // Buffer A shows what was drawn into buffer B: the two words around the glyph.
            for (std::uint32_t n = 0; n < 4; ++n) {
                // Two words are needed because a glyph starting at bit 9 or later of its word
                // spills into the next. Four bytes per plane cover 32 pixels, enough for any start
                // bit.
                const std::uint32_t from =
                    base + kFramebufferRowBytes * line + 2 * (x >> 4) + kFramebufferPlaneBytes * n;
                for (std::uint32_t b = 0; b < 4; ++b) {
                    image.writeByte(from + b - kFramebufferBytes, image.readByte(from + b));
                }
            }
        }
    }
    // After column 44 the cursor returns to column 0 on the same row; the row changes only through
    // an escape.
    const std::uint8_t column = image.readByte(fa::kCursorColumn);
    image.writeByte(fa::kCursorColumn,
                    column >= kLastColumn ? 0 : static_cast<std::uint8_t>(column + 1));
}

}  // namespace

void drawCockpitGlyph(ChipRamImage& image, std::uint8_t code) {
    // Checked before everything else, so that position bytes equal to 31, 127 or above 127 are
    // taken as positions. The codes 31, 5, 10 set column 5 and row 10, and the second position
    // byte ends the escape.
    if (image.readByte(fa::kEscapePending) != 0) {
        const std::uint8_t received = image.readByte(fa::kEscapeCount);
        if (received == 0) {
            image.writeByte(fa::kCursorColumn, code);
        } else {
            image.writeByte(fa::kCursorRow, code);
            image.writeByte(fa::kEscapePending, 0);
        }
        image.writeByte(fa::kEscapeCount, static_cast<std::uint8_t>(received + 1));
        return;
    }
    if (code == kEscape) {
        image.writeByte(fa::kEscapePending, kEscape);
        // The count is left at 2 by a finished escape, so it has to be cleared for the next column
        // byte to be recognised.
        image.writeByte(fa::kEscapeCount, 0);
        return;
    }
    if (code == kErase) {
        // The erased cell always gets its background, whatever the transparency switch says.
        image.writeByte(fa::kCursorColumn,
                        static_cast<std::uint8_t>(image.readByte(fa::kCursorColumn) - 1));
        image.writeByte(fa::kSavedBackground, image.readByte(fa::kTransparentSwitch));
        image.writeByte(fa::kTransparentSwitch, 0);
        drawGlyph(image, ' ');
        image.writeByte(fa::kTransparentSwitch, image.readByte(fa::kSavedBackground));
        // Drawing the space moved the cursor forward again. Erasing from column 10 goes to 9,
        // draws, returns to 10 and ends at 9.
        image.writeByte(fa::kCursorColumn,
                        static_cast<std::uint8_t>(image.readByte(fa::kCursorColumn) - 1));
        return;
    }
    if (code >= 128) {
        return;
    }
    drawGlyph(image, code);
}

}  // namespace tvn
