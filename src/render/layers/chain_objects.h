#pragma once

#include <cstdint>
#include <vector>

#include "common/chip_ram_image.h"
#include "render/layers/software_object_frame.h"

namespace tvn {

// One link of the start chain as drawn: software object 19..22 at its placement, with the y the
// chain's position gives.
struct ChainObjectEntry {
    std::uint8_t object = 0;
    std::uint8_t spare = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;

    friend bool operator==(const ChainObjectEntry&, const ChainObjectEntry&) = default;
};

// The chain word as the image keeps it at 0x1BBE9: velocity in the high byte, position in the
// low byte.
std::uint16_t readChainAnimationState(const ChipRamImage& image);

// Moves the chain unless `hold` is set (while it hangs at 0x60 it stays and nothing is listed),
// then lists its links from the lowest pair (objects 20 and 22 at position - 40) upwards, every
// eight rows, alternately 19 and 21 and 20 and 22, while the position is above 55.
std::vector<ChainObjectEntry> stepChainObjects(std::uint8_t hold, std::uint16_t& chainWord,
                                               const SoftwareObjectFrame& objects);

}  // namespace tvn
