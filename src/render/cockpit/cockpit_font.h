#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn {

// The cockpit's text routine: one code into the display buffers like a small terminal whose
// cursor, escape state, colours and switches live in the image. 31 starts an escape whose next
// two codes set the column and the row; 127 erases the cell before the cursor; 128..255 do
// nothing; any other code draws its 8 x 8 glyph (7 pixels apart) with a 7-pixel background
// unless transparent glyphs are switched on, into buffer B and copied into buffer A, or into the
// blitter target alone. std::invalid_argument "Cockpit primary font routine received alternate
// font state" when the alternate font byte 0x5924A is set.
void drawCockpitGlyph(ChipRamImage& image, std::uint8_t code);

}  // namespace tvn
