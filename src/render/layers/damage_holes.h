#pragma once

#include "common/chip_ram_image.h"

namespace tvn {

// Paints the ten damage cells into rows 0..7 of both display buffers: from the left, as many
// cells as the holes-left count (0..10) show objects 27/28, the others 23/24 (28 and 24 for a
// cell at an odd byte). Cells are 24 pixels apart from byte 6 and drawn from the right, so each
// covers the 8 pixels it shares with its right-hand neighbour. Every check runs before anything
// is drawn: std::invalid_argument "Damage holes require an original position0..10" (count),
// "Damage holes require the original framebuffer pair" (buffer A odd or outside
// 0x1000..0x70600) and "Damage holes require the original32x8 masked assets" (one of the four
// objects is not 2 words x 8 rows at row 0 with its 160 bytes of data inside the image).
void drawDamageHoles(ChipRamImage& image);

}  // namespace tvn
