/*
 * Runs a stored picture through both decoding stages, run-length stream to bitplanes to pixels,
 * with the same dimensions for each so that the sizes agree.
 */
#include "picture/planar_rle_picture.h"

#include <vector>

namespace tvn {

PlanarImage decodePlanarRlePicture(const PlanarRlePicture& picture) {
    const std::vector<std::uint8_t> planar =
        decodePlanarRle(picture.stream.data(), picture.stream.size(), picture.width, picture.height,
                        picture.planes);
    return planarToChunky(planar.data(), planar.size(), picture.width, picture.height,
                          picture.planes);
}

PlanarRlePicture imagePlanarRlePicture(const ChipRamImage& image, std::uint32_t address,
                                       std::uint32_t width, std::uint32_t height,
                                       std::uint32_t planes) {
    // An address at or past the end gives length 0 instead of a wrapped subtraction. Dimensions
    // are not checked until the picture is decoded.
    const std::uint32_t limit = address < ChipRamImage::kSize ? ChipRamImage::kSize - address : 0;
    return {image.view(address, limit), width, height, planes};
}

}  // namespace tvn
