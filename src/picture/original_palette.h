#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn {

// 0x0RGB with three bits per channel: red in bits 8..10, green 4..6, blue 0..2.
using OriginalColourWord = std::uint16_t;
using OriginalPalette = std::array<OriginalColourWord, 16>;
using PaletteColours = std::array<std::uint32_t, 16>;  // 0x00RRGGBB

// The bits an original colour word must leave clear.
inline constexpr std::uint16_t kOriginalColourSpareBits = 0xF888;

// An original colour word as 0xRRGGBB: a 3-bit channel c becomes (2c + (c != 0)) x 17, so 0
// stays black and 7 reaches full intensity. Spare bits are not looked at.
std::uint32_t rgbFromOriginalColour(OriginalColourWord word);

// Every word of the palette through rgbFromOriginalColour.
PaletteColours coloursOfPalette(const OriginalPalette& palette);

// The colour words back from colours: the top three bits of each channel, which undoes
// rgbFromOriginalColour exactly.
OriginalPalette originalPaletteOfColours(const PaletteColours& colours);

// std::invalid_argument "Original palette channel outside 0..7 range" when a spare bit is set.
void checkOriginalColour(OriginalColourWord word);
void checkOriginalPalette(const OriginalPalette& palette);

// Sixteen big-endian colour words at `offset`, checked. std::invalid_argument "Native palette
// outside memory" for an offset above 0x7FFE0.
OriginalPalette readImagePalette(const ChipRamImage& image, std::uint32_t offset);

}  // namespace tvn
