#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "common/image_map/track_addresses.h"

namespace tvn {

// How many local players race beside the first (0 for one player), as the opening set it.
inline std::uint8_t additionalLocalPlayers(const ChipRamImage& image) {
    return image.readByte(track_address::kAdditionalLocalPlayers);
}

}  // namespace tvn
