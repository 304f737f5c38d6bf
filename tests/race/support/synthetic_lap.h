#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn::test {

// The prepared synthetic image with track 0 loaded in the Normal league from a zero generator
// state, built once per test binary.
const ChipRamImage& syntheticLapImage();

// A world coordinate: cell c plus `inCell` units of 1/2048 cell.
constexpr std::uint32_t worldAt(std::uint32_t cell, std::uint32_t inCell) {
    return (cell << 23) + (inCell << 12);
}

}  // namespace tvn::test
