#pragma once

#include <cstdint>

// The original processor keeps 8-, 16- and 32-bit values at their width: arithmetic wraps
// around instead of growing. These helpers make that explicit where host code computes in
// wider integers. Right shifts of signed values round towards minus infinity (C++20 defines
// >> on negative values that way).
namespace tvn {

constexpr std::uint8_t wrap8(std::int64_t value) {
    return static_cast<std::uint8_t>(value);
}
constexpr std::uint16_t wrap16(std::int64_t value) {
    return static_cast<std::uint16_t>(value);
}
constexpr std::uint32_t wrap32(std::int64_t value) {
    return static_cast<std::uint32_t>(value);
}

constexpr std::int8_t asSigned8(std::uint8_t value) {
    return static_cast<std::int8_t>(value);
}
constexpr std::int16_t asSigned16(std::uint16_t value) {
    return static_cast<std::int16_t>(value);
}
constexpr std::int32_t asSigned32(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

// The low 16 bits of a wider result, read as a signed word.
constexpr std::int16_t wrapSigned16(std::int64_t value) {
    return asSigned16(wrap16(value));
}

// Whether a byte read as signed is below zero: its top bit, as the original's branches on the
// sign test it.
constexpr bool negative(std::uint8_t value) {
    return (value & 0x80) != 0;
}

// The size of a word read as signed. -32768 gives 0x8000, which is what the original's negate
// leaves in the word and also its true size.
constexpr std::uint16_t magnitude(std::uint16_t word) {
    return asSigned16(word) < 0 ? wrap16(-std::int32_t{asSigned16(word)}) : word;
}

// Arithmetic shift right: rounds towards minus infinity, as the original's ASR does.
constexpr std::int32_t floorShift(std::int32_t value, int bits) {
    return value >> bits;
}

}  // namespace tvn
