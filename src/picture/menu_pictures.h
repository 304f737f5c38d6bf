#pragma once

#include <cstdint>
#include <vector>

#include "common/chip_ram_image.h"
#include "picture/native_menu_image.h"

namespace tvn {

// The menu background picture with the menu palette.
runtime::NativeMenuImage decodeMenuBackground(const ChipRamImage& image);

// A selection bar of style 0..3 (0 a chosen row, 1 the selected row, 2 an ordinary row, 3 the
// tall style) behind text row `textRow`: 224 pixels from x 32, 17 rows (25 for style 3) from y
// 8 x textRow - 9, rows off the page skipped. Returns that top y. std::invalid_argument "Menu
// word outside native memory" when the style's offset or a picture word lies beyond the image.
std::int32_t drawMenuBar(const ChipRamImage& image, MenuPixels& pixels, std::int32_t textRow,
                         std::uint32_t style);

// A bar stretched over `lines` text rows: 8 x lines + 17 rows for style 3, else 8 x lines + 9;
// below its first nine rows the 8-row band repeats until the bar's own bottom rows. A picture
// word beyond the image is std::out_of_range.
void drawTallMenuBar(const ChipRamImage& image, MenuPixels& pixels, std::int32_t textRow,
                     std::uint32_t style, std::uint32_t lines);

// The page as 64,000 colours; a pixel above 15 is std::out_of_range.
void convertMenuImageToColours(const runtime::NativeMenuImage& page,
                               std::vector<std::uint32_t>& colours);

}  // namespace tvn
