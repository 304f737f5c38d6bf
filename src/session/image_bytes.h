#pragma once

#include <algorithm>
#include <cstdint>

#include "common/chip_ram_image.h"
#include "common/wrap.h"

// Byte-level steps the season and menu code repeats on the image.
namespace tvn {

inline void fillImage(ChipRamImage& image, std::uint32_t address, std::uint32_t length,
                      std::uint8_t value) {
    std::ranges::fill(image.view(address, length), value);
}

// Copies `length` bytes inside the image; the two ranges must not overlap.
inline void copyImage(ChipRamImage& image, std::uint32_t from, std::uint32_t to,
                      std::uint32_t length) {
    const auto source = image.view(from, length);
    std::ranges::copy(source, image.view(to, length).begin());
}

// A byte counter of the original: it wraps at 256.
inline void incrementImageByte(ChipRamImage& image, std::uint32_t address) {
    image.writeByte(address, wrap8(image.readByte(address) + 1));
}

}  // namespace tvn
