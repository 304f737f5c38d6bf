#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/image_map/sound_addresses.h"

namespace tvn {

// The engine note is played from one of eight copies of the engine sample, each a decimated
// copy of the one before. Entry 0 is the sample in place at 0x19DE6; entries 1..7 lie one
// after the other from 0x1AA4A.
struct EngineSampleOctaves {
    static constexpr std::size_t kSampleBytes = 3172;
    static constexpr std::size_t kCopiesAreaBytes = 3200;
    static constexpr std::size_t kCopiesBytes = 3142;

    struct Entry {
        std::uint32_t address = 0;      // image address of the octave's first byte
        std::uint32_t lengthWords = 0;  // Paula length in 16-bit words
    };

    std::array<Entry, 8> entries{};
    std::vector<std::uint8_t>
        copies;  // kCopiesBytes bytes placed at sound_address::kEngineOctaveCopies
};

// Builds the seven copies from the signed engine sample. Throws std::invalid_argument
// "Engine sample must contain the original3172bytes" unless `byteCount` is 3,172 and the bytes
// are present.
EngineSampleOctaves buildEngineSampleOctaves(const std::uint8_t* sample, std::size_t byteCount);

}  // namespace tvn
