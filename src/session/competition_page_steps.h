#pragma once

#include <cstdint>
#include <string_view>

#include "common/chip_ram_image.h"
#include "common/image_map/competition_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "picture/menu_text.h"
#include "picture/native_menu_image.h"
#include "session/competition_drawing.h"

// A competition or multiplayer page being drawn: the page, the image it reads and the text
// cursor that every step moves on, with the steps both kinds of page share.
namespace tvn {

// The five menu string blocks the pages draw from.
namespace page_strings {
inline constexpr std::uint32_t kT1 = competition_address::kCompetitionStrings;
inline constexpr std::uint32_t kT2 = menu_address::kRowMenuStrings;
inline constexpr std::uint32_t kT3 = menu_address::kPracticeStrings;
inline constexpr std::uint32_t kT4 = competition_address::kRecordStrings;
inline constexpr std::uint32_t kT5 = menu_address::kPageStrings;
}  // namespace page_strings

// Bar styles: a chosen row, the selected row, an ordinary row.
inline constexpr std::uint32_t kChosenBar = 0;
inline constexpr std::uint32_t kSelectedBar = 1;
inline constexpr std::uint32_t kOrdinaryBar = 2;

struct PageDrawing {
    const ChipRamImage& image;
    runtime::NativeMenuImage page;
    MenuTextCursor cursor{0, 0, 0, 0, 1};

    void string(std::uint32_t block, std::uint32_t start) {
        drawPageString(image, page.pixels, cursor, block, start);
    }
    void glyph(std::uint8_t code) { drawMenuGlyph(image, page.pixels, cursor, code); }
    void text(std::string_view characters) {
        for (const char c : characters) {
            glyph(static_cast<std::uint8_t>(c));
        }
    }
    void name(std::uint32_t driver) { drawDriverName(image, page.pixels, cursor, driver); }
    void at(std::int32_t column, std::int32_t row) {
        cursor.column = column;
        cursor.row = row;
    }
    std::uint8_t byte(std::uint32_t address) const { return image.readByte(address); }
};

// The record lines under a fixture when the race set records (b(0x1BBB1) non-zero): the new
// record texts, then over a bar of two rows the race record (bit 7) and on the row below the
// lap record (bit 6), each with its holder and time. A record-track race (bit 0) uses the
// selected row's bar at b(0x64B04), any other race bar style 4 at b(0x64AF7).
void drawRecordHolderLines(PageDrawing& p);

}  // namespace tvn
