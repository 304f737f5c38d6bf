#include "audio/engine_sample_octaves.h"

#include <stdexcept>

namespace tvn {

EngineSampleOctaves buildEngineSampleOctaves(const std::uint8_t* sample, std::size_t byteCount) {
    if (sample == nullptr || byteCount != EngineSampleOctaves::kSampleBytes) {
        throw std::invalid_argument("Engine sample must contain the original3172bytes");
    }
    EngineSampleOctaves octaves;
    octaves.copies.assign(EngineSampleOctaves::kCopiesBytes, 0);

    // Start offsets (relative to the octave copies' address) and byte counts of the seven copies.
    // Each copy begins at the previous start plus the previous count rounded down to even, so the
    // next copy overwrites the last byte of an odd-length one; that byte is never read back, since
    // halving takes bytes 0, 2, .. up to count - 2 or count - 3.
    std::size_t starts[8] = {};
    std::size_t counts[8] = {};
    counts[0] = EngineSampleOctaves::kSampleBytes;
    const std::uint8_t* previous = sample;
    std::size_t offset = 0;
    for (std::size_t k = 1; k < 8; ++k) {
        if (k > 1) {
            offset += counts[k - 1] & ~std::size_t{1};
        }
        starts[k] = offset;
        counts[k] = counts[k - 1] / 2;
        std::uint8_t* copy = octaves.copies.data() + offset;
        for (std::size_t i = 0; i < counts[k]; ++i) {
            copy[i] = previous[2 * i];
        }
        previous = copy;
    }

    octaves.entries[0] = {sound_address::kEngineSample,
                          static_cast<std::uint32_t>(EngineSampleOctaves::kSampleBytes / 2)};
    for (std::size_t k = 1; k < 8; ++k) {
        const std::size_t end = k < 7 ? starts[k + 1] : starts[k] + counts[k];
        octaves.entries[k] = {
            sound_address::kEngineOctaveCopies + static_cast<std::uint32_t>(starts[k]),
            static_cast<std::uint32_t>((end - starts[k]) / 2)};
    }
    return octaves;
}

}  // namespace tvn
