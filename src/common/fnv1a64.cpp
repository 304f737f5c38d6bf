/*
 * Both functions share one loop; the first only supplies the starting hash.
 */
#include "common/fnv1a64.h"

namespace tvn {

std::uint64_t fnv1a64(const std::uint8_t* bytes, std::size_t count) {
    return fnv1a64Continued(0xcbf29ce484222325u, std::span(bytes, count));
}

std::uint64_t fnv1a64Continued(std::uint64_t hash, std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        // Unsigned overflow wraps, keeping the product modulo 2^64.
        hash *= 0x100000001b3u;
    }
    return hash;
}

}  // namespace tvn
