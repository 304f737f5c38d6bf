#pragma once

#include <cstdint>
#include <optional>

#include "common/chip_ram_image.h"

// The original keyboard: a matrix of Amiga raw keys in the image (179 while a key is down), read
// one key at a time through the game's keymaps.
namespace tvn {

// Writes one key event into the matrix. std::out_of_range "Amiga raw key code exceeds 127" for
// a raw key of 128 or more.
void setAmigaRawKey(ChipRamImage& image, std::uint32_t rawKey, bool down);

// A key word: the raw key in the high byte, its character (0 for none) in the low byte.
using OriginalKeyWord = std::uint16_t;

// The highest key down in the matrix other than the Shift keys, consumed (its cell cleared),
// with its character from the shifted keymap while a Shift key is down; with no key, the first
// of Up, Down, Left, Right and fire among `menuFlags` as the cursor keys and Return. A keymap
// address outside the image fails as the image's out-of-range access.
std::optional<OriginalKeyWord> readOriginalKeyboard(ChipRamImage& image, std::uint8_t menuFlags);

}  // namespace tvn
