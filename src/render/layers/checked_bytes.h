#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

#include "common/byte_order.h"

// Big-endian reads from a span of bytes that may be shorter than the image, each refusing an
// address whose value does not lie wholly inside with the caller's message
// (std::invalid_argument).
namespace tvn {

inline void requireBytes(std::span<const std::uint8_t> bytes, std::uint64_t address,
                         std::uint64_t length, const char* message) {
    if (address > bytes.size() || length > bytes.size() - address) {
        throw std::invalid_argument(message);
    }
}

inline std::uint16_t checkedWord(std::span<const std::uint8_t> bytes, std::uint64_t address,
                                 const char* message) {
    requireBytes(bytes, address, 2, message);
    return loadBigEndian16(bytes.data() + address);
}

inline std::uint32_t checkedLong(std::span<const std::uint8_t> bytes, std::uint64_t address,
                                 const char* message) {
    requireBytes(bytes, address, 4, message);
    return loadBigEndian32(bytes.data() + address);
}

}  // namespace tvn
