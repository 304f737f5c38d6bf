#pragma once

#include <cstdint>
#include <vector>

#include "common/chip_ram_image.h"

namespace tvn::test {

// An image whose every byte is deterministic noise, so that a reader or writer that strays
// shows.
inline ChipRamImage noiseImage(std::uint32_t seed = 0x2468ACE1u) {
    ChipRamImage image;
    std::uint32_t state = seed;
    for (std::uint8_t& byte : image.bytes()) {
        state = state * 1'103'515'245u + 12'345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return image;
}

// The addresses at which two images differ.
inline std::vector<std::uint32_t> differences(const ChipRamImage& a, const ChipRamImage& b) {
    std::vector<std::uint32_t> addresses;
    for (std::uint32_t i = 0; i < ChipRamImage::kSize; ++i) {
        if (a.bytes()[i] != b.bytes()[i]) {
            addresses.push_back(i);
        }
    }
    return addresses;
}

}  // namespace tvn::test
