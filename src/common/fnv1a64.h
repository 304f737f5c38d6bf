#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tvn {

// The published 64-bit FNV-1a hash: offset basis 0xcbf29ce484222325, prime 0x100000001b3. It
// checks the saved files' contents and forms the track and image identities, so its value is
// part of every file format and must never change.
std::uint64_t fnv1a64(const std::uint8_t* bytes, std::size_t count);

// The hash of a longer sequence carried on over `bytes`: fnv1a64 of A followed by B is
// fnv1a64Continued(fnv1a64(A), B).
std::uint64_t fnv1a64Continued(std::uint64_t hash, std::span<const std::uint8_t> bytes);

inline std::uint64_t fnv1a64(std::span<const std::uint8_t> bytes) {
    return fnv1a64(bytes.data(), bytes.size());
}

}  // namespace tvn
