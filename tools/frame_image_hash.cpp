#include "frame_image_hash.h"

#include <array>
#include <cstring>

namespace tvn::explorer {

namespace {

// An odd multiplier (so multiplying is a bijection modulo 2^64) with its bits spread over the
// whole word, and a rotation that carries the high bits of each product back down.
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
constexpr int kRotation = 29;
constexpr std::size_t kLanes = 4;

std::uint64_t rotated(std::uint64_t value) {
    return (value << kRotation) | (value >> (64 - kRotation));
}

std::uint64_t step(std::uint64_t state, std::uint64_t word) {
    return rotated(state ^ word) * kMultiplier;
}

}  // namespace

std::uint64_t frameImageHash(std::span<const std::uint8_t> bytes) {
    std::array<std::uint64_t, kLanes> lanes = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull,
                                               0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull};
    const std::size_t whole = bytes.size() / (8 * kLanes) * (8 * kLanes);
    for (std::size_t at = 0; at < whole; at += 8 * kLanes) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at + 8 * lane, 8);
            lanes[lane] = step(lanes[lane], word);
        }
    }
    // The bytes past the last whole group go into lane 0 one at a time, and the length too,
    // so that images of two sizes never share a hash by their common part.
    for (std::size_t at = whole; at < bytes.size(); ++at) {
        lanes[0] = step(lanes[0], bytes[at]);
    }
    std::uint64_t hash = step(0, bytes.size());
    for (const std::uint64_t lane : lanes) {
        hash = step(hash, lane);
    }
    return hash;
}

}  // namespace tvn::explorer
