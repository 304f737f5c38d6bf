#pragma once

#include <cstdint>
#include <string_view>

#include "common/chip_ram_image.h"
#include "picture/native_menu_image.h"

// Drawing for the pages the session composes itself (the Hall browser, the rival banner): plain
// rectangles and text in the image's 8x8 font at a 7-pixel pitch, clipped to the 320 x 200 page.
namespace tvn {

// Rows y .. min(y + height, 200) - 1, each from column x to min(x + width, 320) - 1.
void fillCanvasRect(runtime::NativeMenuImage& page, std::uint32_t x, std::uint32_t y,
                    std::uint32_t width, std::uint32_t height, std::uint8_t colour);

// Text with the k-th glyph's top-left at (x + 7k, y); only the set bits of a glyph paint, and
// characters outside 32..126 draw nothing. The font has no "<": it is drawn as a mirrored ">".
void drawFontText(const ChipRamImage& image, runtime::NativeMenuImage& page, std::string_view text,
                  std::uint32_t x, std::uint32_t y, std::uint8_t colour);

// Text squeezed so that each character takes `pitch` columns (1..7) with its last character
// ending just before x = right: the glyph's columns are sampled at (7c) / pitch.
void drawSqueezedFontText(const ChipRamImage& image, runtime::NativeMenuImage& page,
                          std::string_view text, std::uint32_t right, std::uint32_t y,
                          std::uint32_t pitch, std::uint8_t colour);

}  // namespace tvn
