#pragma once

#include <cstdint>
#include <string_view>

#include "common/chip_ram_image.h"
#include "picture/native_menu_image.h"

namespace tvn {

// Where the next glyph of a menu text goes. A glyph at column c and row r has its top-left pixel
// at x = 7c + xOffset, y = ((yOffset + 8r) mod 256) - 8: columns are 7 pixels apart, rows 8,
// and row 0 lies above the page with yOffset 0.
struct MenuTextCursor {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t yOffset = 0;
    std::int32_t xOffset = 0;
    std::uint8_t colour = 0;

    friend bool operator==(const MenuTextCursor&, const MenuTextCursor&) = default;
};

// One glyph of the image font in the cursor's colour, then the cursor moves one column on
// (wrapping after column 44). Set font bits paint, clear bits leave the page; pixels off the
// page are skipped. Codes outside 32..126 draw nothing and leave the cursor.
void drawMenuGlyph(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                   std::uint8_t code);

// Host text at (column, row) with yOffset 4: at most its first 31 characters, any outside
// 32..126 shown as "?".
void drawMenuText(const ChipRamImage& image, MenuPixels& pixels, std::string_view text,
                  std::int32_t column, std::int32_t row, std::uint8_t colour);

// A menu string of the image: the bytes at base + ((start + i) mod 256) up to the end byte 255;
// 31 moves the cursor to the column and row in the next two bytes. std::invalid_argument "Menu
// string outside native memory" for a byte beyond the image and "Unterminated menu string"
// after 512 bytes without an end.
void drawImageMenuString(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                         std::uint32_t base, std::uint32_t start);

}  // namespace tvn
