/*
 * Checks each access against the image bounds before touching a byte, so a refused write or copy
 * leaves the image unchanged.
 */
#include "common/chip_ram_image.h"

#include <algorithm>
#include <stdexcept>

namespace tvn {

void ChipRamImage::throwOutside() {
    throw std::out_of_range("Chip RAM access outside image");
}

ChipRamImage::ChipRamImage() : bytes_(kSize, 0) {}

void ChipRamImage::writeByte(std::uint32_t address, std::uint8_t value) {
    requireInside(address, 1);
    bytes_[address] = value;
}

void ChipRamImage::writeWord(std::uint32_t address, std::uint16_t value) {
    requireInside(address, 2);
    storeBigEndian16(bytes_.data() + address, value);
}

void ChipRamImage::writeLong(std::uint32_t address, std::uint32_t value) {
    requireInside(address, 4);
    storeBigEndian32(bytes_.data() + address, value);
}

// The span points into the image's own storage, so it shows later writes and must not outlive the
// image. Length 0 at address 0x80000 passes and gives an empty span.
std::span<const std::uint8_t> ChipRamImage::view(std::uint32_t address,
                                                 std::uint32_t length) const {
    requireInside(address, length);
    return std::span<const std::uint8_t>(bytes_).subspan(address, length);
}

std::span<std::uint8_t> ChipRamImage::view(std::uint32_t address, std::uint32_t length) {
    requireInside(address, length);
    return std::span<std::uint8_t>(bytes_).subspan(address, length);
}

void ChipRamImage::copyIn(std::uint32_t address, std::span<const std::uint8_t> data) {
    // Compared at full width before the cast below: a size of 0x100000001 would be cut to 1, pass
    // requireInside and let the copy overrun the image.
    if (data.size() > kSize) {
        throw std::out_of_range("Chip RAM access outside image");
    }
    requireInside(address, static_cast<std::uint32_t>(data.size()));
    std::copy(data.begin(), data.end(), bytes_.begin() + address);
}

}  // namespace tvn
