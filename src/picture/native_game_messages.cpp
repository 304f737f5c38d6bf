/*
 * Draws up to four message entries in two passes. Glyphs first go into a private page of palette
 * indices prefilled with a value no colour uses; then the pixels a glyph has painted are looked up
 * in the palette and stored in the canvas. One cursor runs through all entries, so each continues
 * where the last one stopped unless its first byte restarts the text on the second line.
 */
#include "picture/native_game_messages.h"

#include <emmintrin.h>

#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "picture/menu_text.h"

namespace tvn {

namespace {

namespace ma = menu_address;

// Has to stay just above the 16 palette indices: the copy's test against it both finds the painted
// pixels and keeps the palette lookup in range.
constexpr std::uint8_t kUntouched = 16;  // the working page's "no glyph here"
constexpr std::uint8_t kSecondLineMarker = '!';
constexpr std::uint8_t kWideSpace = '<';  // four pixels of space, nothing drawn
constexpr std::uint32_t kEntryBytes = 4;

}  // namespace

void drawNativeGameMessages(const ChipRamImage& image, std::span<std::uint32_t> canvas,
                            const PaletteColours& palette, std::uint32_t firstOffset,
                            std::uint32_t count, bool bright) {
    // The sum is 64 bits wide so that a huge firstOffset cannot wrap past the test. With four
    // entries the last accepted offset is 228 - 16 = 212.
    if (canvas.size() != kMenuPagePixels || count < 1 || count > 4 ||
        std::uint64_t{firstOffset} + kEntryBytes * count > ma::kGameMessageBytes) {
        throw std::invalid_argument("Native game message outside original range");
    }
    MenuPixels working;
    working.fill(kUntouched);
    // Text starts at x = 7 * 19 + 3 = 136; y is 8 + 32 - 8 = 32, or 37 for two entries.
    MenuTextCursor cursor{19, 4, count == 2 ? 13 : 8, 3,
                          static_cast<std::uint8_t>(bright ? 15 : 0)};
    std::uint32_t offset = firstOffset;
    for (std::uint32_t n = 0; n < count; ++n, offset += kEntryBytes) {
        const std::uint32_t entry = ma::kGameMessages + offset;
        // The first byte of an entry is tested for the marker but not drawn. The restart puts the
        // text back at x = 136, now at y = 10 + 40 - 8 = 42.
        if (image.readByte(entry) == kSecondLineMarker) {
            cursor = {19, 5, 10, 3, cursor.colour};
        }
        for (std::uint32_t k = 1; k < kEntryBytes; ++k) {
            const std::uint8_t code = image.readByte(entry + k);
            if (code == kWideSpace) {
                cursor.xOffset += 4;
                continue;
            }
            drawMenuGlyph(image, working, cursor, code);
            // Glyphs are 8 pixels wide but cells 7: one more pixel keeps message glyphs apart.
            ++cursor.xOffset;
        }
    }
    // The messages cover a few rows of the page: sixteen untouched pixels are passed over with
    // one test.
    const __m128i untouched = _mm_set1_epi8(static_cast<char>(kUntouched));
    std::size_t i = 0;
    for (; i + 16 <= kMenuPagePixels; i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&working[i]));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, untouched)) == 0xFFFF) {
            continue;
        }
        for (std::size_t k = i; k < i + 16; ++k) {
            if (working[k] < kUntouched) {
                canvas[k] = palette[working[k]];
            }
        }
    }
    for (; i < kMenuPagePixels; ++i) {
        if (working[i] < kUntouched) {
            canvas[i] = palette[working[i]];
        }
    }
}

}  // namespace tvn
