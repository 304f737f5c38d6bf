#pragma once

#include <cstdint>
#include <span>

#include "common/chip_ram_image.h"
#include "picture/planar_image.h"

namespace tvn {

// A whole picture as the game stores it: the run-length stream of its plane rows and the size it
// decodes to. The stream may reach further than the picture needs (to the end of the payload or
// of the image); decoding reads only what the rows take.
struct PlanarRlePicture {
    std::span<const std::uint8_t> stream;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t planes = 0;
};

// Decodes the stream and turns the planes into one palette index per pixel. Fails as
// decodePlanarRle does.
PlanarImage decodePlanarRlePicture(const PlanarRlePicture& picture);

// The picture stored at `address` of the image, its stream limited by the end of the image.
PlanarRlePicture imagePlanarRlePicture(const ChipRamImage& image, std::uint32_t address,
                                       std::uint32_t width, std::uint32_t height,
                                       std::uint32_t planes);

}  // namespace tvn
