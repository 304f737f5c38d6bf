#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn {

// How the dust puffs animate: a horizontal reference offset per dust object 0..7 (original
// objects 29..36) and sixteen animation steps, each a dust object.
struct DustAnimationTable {
    std::array<std::uint16_t, 8> offsets{};
    std::array<std::uint8_t, 16> entries{};

    friend bool operator==(const DustAnimationTable&, const DustAnimationTable&) = default;
};

// std::invalid_argument "Dust animation selects an invalid original object" for an entry
// above 7.
DustAnimationTable readDustAnimationTable(const ChipRamImage& image);

}  // namespace tvn
