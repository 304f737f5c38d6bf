// libFuzzer target: arbitrary bytes as a run-length picture stream. The first three bytes pick
// the dimensions (invalid ones included); the decoder may only refuse with
// std::invalid_argument, and whatever it accepts must convert to pixels within the planes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "picture/planar_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    // Width 0..1020 in steps of 4 (a multiple of 8 for even bytes), height 0..255, planes 0..15:
    // small enough to keep each run fast, wide enough to reach every refusal.
    const std::uint32_t width = std::uint32_t{data[0]} * 4;
    const std::uint32_t height = data[1];
    const std::uint32_t planes = data[2] & 15u;
    const std::uint8_t* stream = data + 3;
    const std::size_t length = size - 3;
    try {
        const std::vector<std::uint8_t> planar =
            tvn::decodePlanarRle(stream, length, width, height, planes);
        if (planar.size() != tvn::planarImageByteCount(width, height, planes)) {
            std::abort();
        }
        const tvn::PlanarImage image =
            tvn::planarToChunky(planar.data(), planar.size(), width, height, planes);
        if (image.pixels.size() != std::size_t{width} * height) {
            std::abort();
        }
        for (std::uint8_t pixel : image.pixels) {
            if (planes < 8 && pixel >> planes != 0) {
                std::abort();
            }
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
