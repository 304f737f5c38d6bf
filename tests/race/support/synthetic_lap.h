#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn::test {

// The prepared synthetic image with track 0 loaded in the Normal league from a zero generator
// state, built once per test binary.
const ChipRamImage& syntheticLapImage();

// The same image with track 7 a rectangle of columns 2..8 and rows 3..7 whose bottom side has a
// notch two rows deep between columns 5 and 6, loaded the same way. Its 24 segments: 0..2 up
// column 2, the right-hand corner 3, 4..8 along row 7, corner 9, 10..12 down column 8, corner 13,
// 14 along row 3, corner 15 at (6, 3), 16 up column 6, the left-hand curve 17 (end flag) at
// (6, 5), the right-hand corner 18 driven backwards (reversed) at (5, 5), the reversed straight
// 19 at (5, 4) driven down, corner 20 at (5, 3), 21 and 22 along row 3, corner 23.
const ChipRamImage& notchedLapImage();

// A world coordinate: cell c plus `inCell` units of 1/2048 cell.
constexpr std::uint32_t worldAt(std::uint32_t cell, std::uint32_t inCell) {
    return (cell << 23) + (inCell << 12);
}

}  // namespace tvn::test
