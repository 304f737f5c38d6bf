#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/byte_order.h"

namespace tvn {

// 512 KiB of big-endian Amiga Chip RAM: an image offset is the original address. Every value
// wider than a byte is stored most significant byte first and need not be aligned. Accesses
// that would reach 0x80000 or beyond throw std::out_of_range; callers with a message of their
// own check first.
class ChipRamImage {
public:
    static constexpr std::uint32_t kSize = 0x80000;

    ChipRamImage();  // all bytes zero

    std::span<std::uint8_t> bytes() { return bytes_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // True when `length` bytes starting at `address` lie inside the image.
    static constexpr bool contains(std::uint32_t address, std::uint32_t length) {
        return address <= kSize && length <= kSize - address;
    }

    // The reads are inline: pages and pictures read the image a word at a time, and a call
    // for each word costs more than the read.
    std::uint8_t readByte(std::uint32_t address) const {
        requireInside(address, 1);
        return bytes_[address];
    }
    std::uint16_t readWord(std::uint32_t address) const {
        requireInside(address, 2);
        return loadBigEndian16(bytes_.data() + address);
    }
    std::uint32_t readLong(std::uint32_t address) const {
        requireInside(address, 4);
        return loadBigEndian32(bytes_.data() + address);
    }
    void writeByte(std::uint32_t address, std::uint8_t value);
    void writeWord(std::uint32_t address, std::uint16_t value);
    void writeLong(std::uint32_t address, std::uint32_t value);

    // Bounded views of `length` bytes at `address`.
    std::span<const std::uint8_t> view(std::uint32_t address, std::uint32_t length) const;
    std::span<std::uint8_t> view(std::uint32_t address, std::uint32_t length);
    void copyIn(std::uint32_t address, std::span<const std::uint8_t> data);

    friend bool operator==(const ChipRamImage&, const ChipRamImage&) = default;

private:
    static void requireInside(std::uint32_t address, std::uint32_t length) {
        if (!contains(address, length)) {
            throwOutside();
        }
    }
    [[noreturn]] static void throwOutside();

    std::vector<std::uint8_t> bytes_;
};

}  // namespace tvn
