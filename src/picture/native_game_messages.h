#pragma once

#include <cstdint>
#include <span>

#include "common/chip_ram_image.h"
#include "picture/original_palette.h"

namespace tvn {

// The in-race message boxes' text: `count` (1..4) entries of the message table from
// `firstOffset` on, drawn in the image font through `palette` onto a 320 x 200 colour canvas;
// the canvas keeps its pixels where no glyph bit is set. Bright text is colour 15, otherwise
// colour 0. std::invalid_argument "Native game message outside original range" for a canvas of
// another size, a count outside 1..4 or entries beyond the table's 228 bytes.
void drawNativeGameMessages(const ChipRamImage& image, std::span<std::uint32_t> canvas,
                            const PaletteColours& palette, std::uint32_t firstOffset,
                            std::uint32_t count, bool bright);

}  // namespace tvn
