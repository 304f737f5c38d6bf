#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "common/fnv1a64.h"

namespace tvn::test {

// FNV-1a-64 of the whole image halfway through a scripted race and after its last tick, frozen:
// a change that keeps the race deterministic but makes it different shows here. The values are
// the same in every build (native and Windows).
struct FrozenHashes {
    std::uint64_t middle;
    std::uint64_t last;
};

inline std::uint64_t imageHash(const ChipRamImage& image) {
    return fnv1a64(image.bytes());
}

}  // namespace tvn::test
