#include "picture/planar_rle_picture.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;

TEST(PlanarRlePicture, DecodesToPaletteIndicesFromTheStreamAtAnImageAddress) {
    ChipRamImage image;
    // 16 x 1 pixels in two planes at the very end of the image: plane 0 = 0xF0 0x0F (literal),
    // plane 1 = 0x3C 0x3C (repeat).
    const std::uint8_t stream[] = {0x01, 0xF0, 0x0F, 0xFF, 0x3C};
    image.copyIn(0x80000 - sizeof stream, stream);
    const PlanarRlePicture picture =
        imagePlanarRlePicture(image, 0x80000 - sizeof stream, 16, 1, 2);
    EXPECT_EQ(picture.stream.size(), sizeof stream) << "limited by the end of the image";
    const PlanarImage decoded = decodePlanarRlePicture(picture);
    const std::vector<std::uint8_t> expected = {1, 1, 3, 3, 2, 2, 0, 0, 0, 0, 2, 2, 3, 3, 1, 1};
    EXPECT_EQ(decoded.pixels, expected);
    // One row more would need bytes past the end of the image.
    EXPECT_EQ(
        invalidArgumentOf([&] {
            decodePlanarRlePicture(imagePlanarRlePicture(image, 0x80000 - sizeof stream, 16, 2, 2));
        }),
        "Truncated planar RLE stream");
}

}  // namespace
}  // namespace tvn
