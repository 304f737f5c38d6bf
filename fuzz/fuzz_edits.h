#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/fnv1a64.h"

// What the targets over valid inputs share: a valid file or payload changed by (position, value)
// edits taken from the input, so that mutations reach the checks behind a header and a checksum.
namespace tvn::fuzzing {

// Three input bytes per edit: a 16-bit position, taken modulo the size, and the new value.
inline void applyEdits(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> edits) {
    if (bytes.empty()) {
        return;
    }
    for (std::size_t k = 0; k + 2 < edits.size(); k += 3) {
        const std::size_t position = (std::size_t{edits[k]} << 8 | edits[k + 1]) % bytes.size();
        bytes[position] = edits[k + 2];
    }
}

// The same edits spread over the whole of a large file: the 16-bit position is scaled to its
// size instead of wrapped.
inline void applySpreadEdits(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> edits) {
    if (bytes.empty()) {
        return;
    }
    for (std::size_t k = 0; k + 2 < edits.size(); k += 3) {
        const std::size_t position =
            (std::size_t{edits[k]} << 8 | edits[k + 1]) * bytes.size() >> 16;
        bytes[position] = edits[k + 2];
    }
}

// The same edits for a file whose interesting fields sit at both ends, around a large middle:
// the 16-bit position's top bit picks the end it counts from, the rest is taken modulo the size.
inline void applyEdgeEdits(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> edits) {
    if (bytes.empty()) {
        return;
    }
    for (std::size_t k = 0; k + 2 < edits.size(); k += 3) {
        const std::size_t offset =
            ((std::size_t{edits[k]} & 0x7F) << 8 | edits[k + 1]) % bytes.size();
        bytes[(edits[k] & 0x80) == 0 ? offset : bytes.size() - 1 - offset] = edits[k + 2];
    }
}

// Makes the FNV-1a-64 in bytes [end - 8, end) right for the bytes [begin, end - 8).
inline void reseal(std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end) {
    if (end > bytes.size() || end < begin + 8) {
        return;
    }
    std::uint64_t checksum = fnv1a64(bytes.data() + begin, end - 8 - begin);
    for (std::size_t k = end - 8; k < end; ++k) {
        bytes[k] = static_cast<std::uint8_t>(checksum);
        checksum >>= 8;
    }
}

}  // namespace tvn::fuzzing
