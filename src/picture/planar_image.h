#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvn {

// A whole picture, one byte per pixel in row order; a pixel's value holds bit k of plane k.
struct PlanarImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    friend bool operator==(const PlanarImage&, const PlanarImage&) = default;
};

// Bytes of a picture stored as `planes` bitplanes, plane-major. Throws std::invalid_argument
// "Unsupported planar image dimensions" for a width of 0 or not a multiple of 8, a height of 0
// or planes outside 1..8, and "Planar image exceeds bounded decode domain" above 64 MiB.
std::uint64_t planarImageByteCount(std::uint32_t width, std::uint32_t height, std::uint32_t planes);

// Decodes a run-length (ByteRun1) stream into plane-major planar bytes: for every row, for
// every plane, one row of width / 8 bytes; a run never crosses a plane row. Input after the
// last row is not read. Failures are std::invalid_argument.
std::vector<std::uint8_t> decodePlanarRle(const std::uint8_t* stream, std::size_t streamLength,
                                          std::uint32_t width, std::uint32_t height,
                                          std::uint32_t planes);

// Plane-major planar bytes to one byte per pixel.
PlanarImage planarToChunky(const std::uint8_t* planar, std::size_t byteCount, std::uint32_t width,
                           std::uint32_t height, std::uint32_t planes);

}  // namespace tvn
