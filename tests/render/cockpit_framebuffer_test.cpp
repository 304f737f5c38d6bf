/*
 * Checks the pixel, colour and object routines that write the cockpit's four-plane picture in chip
 * RAM. Objects are described by tables in the same image, so the test fills in an entry and its
 * data before drawing.
 */
#include "render/cockpit/cockpit_framebuffer.h"

#include <gtest/gtest.h>

#include "render/cockpit_test_image.h"

namespace tvn {
namespace {

using cockpit_test::kBufferA;
using cockpit_test::kBufferB;
using cockpit_test::pixelAt;

TEST(CockpitFramebuffer, APixelSetsAndClearsItsBitInEachPlane) {
    ChipRamImage image;
    setFramebufferPixel(image, kBufferA, 9, 3, 0xF);
    // A row takes 40 bytes and a plane 8,000, so (9, 3) is byte 3 x 40 + 1 = 121 of each plane.
    EXPECT_EQ(image.readByte(kBufferA + 121), 0x40);  // byte 1 of row 3, bit 6
    EXPECT_EQ(image.readByte(kBufferA + 24000 + 121), 0x40);
    setFramebufferPixel(image, kBufferA, 9, 3, 0x5);
    EXPECT_EQ(pixelAt(image, kBufferA, 9, 3), 5);
    EXPECT_EQ(image.readByte(kBufferA + 8000 + 121), 0) << "plane 1 cleared";
    // Row 10 adds 400 bytes to 0x7FF00, which gives 0x80090, outside the image.
    EXPECT_THROW(setFramebufferPixel(image, 0x7FF00, 0, 10, 1), std::out_of_range);
}

TEST(CockpitFramebuffer, AColourIsTheNonZeroWordsOfFour) {
    ChipRamImage image;
    image.writeWord(0x500, 0x0001);
    image.writeWord(0x504, 0x8000);
    // Any set bit makes a word count, and word p gives bit p: words 0 and 2 make 5.
    EXPECT_EQ(planeColourOfWords(image, 0x500), 0b0101);
}

TEST(CockpitFramebuffer, AnObjectKeepsWhatItsMaskSaysAndReturnsTheEndOfItsData) {
    ChipRamImage image = cockpit_test::cockpitImage();
    // Object 30: two words by two rows at word 2, row 5; word 0 of each row keeps the left half.
    image.writeWord(0x6A170 + 16 * 30, 1);
    image.writeWord(0x6A170 + 16 * 30 + 2, 1);
    image.writeWord(0x6A170 + 16 * 30 + 4, 0x7702);
    image.writeWord(0x6A170 + 16 * 30 + 6, 0x6605);
    constexpr std::uint32_t kData = 0x31000;
    image.writeLong(0x6A4AC + 4 * 30, kData);
    for (std::uint32_t w = 0; w < 4; ++w) {
        // Each word of the object has five words of data, the mask and then four planes, so four
        // words take 40 bytes.
        image.writeWord(kData + 10 * w, w % 2 == 0 ? 0xFF00 : 0x0000);
        image.writeWord(kData + 10 * w + 2, w % 2 == 0 ? 0x00FF : 0xFFFF);  // colour 1
    }
    for (std::uint32_t x = 32; x < 64; ++x) {
        setFramebufferPixel(image, kBufferA, x, 5, 8);
    }
    EXPECT_EQ(drawFramebufferObject(image, 30), kData + 40);
    EXPECT_EQ(pixelAt(image, kBufferA, 32, 5), 8) << "kept by the mask";
    EXPECT_EQ(pixelAt(image, kBufferA, 40, 5), 1);
    EXPECT_EQ(pixelAt(image, kBufferA, 63, 6), 1);
    EXPECT_EQ(pixelAt(image, kBufferA, 32, 6), 0);
    EXPECT_EQ(pixelAt(image, kBufferB, 40, 5), 0) << "only the blitter target";
    // Buffer B is still drawn with this value as the target, so the pair routine sets its own
    // targets.
    image.writeLong(0x6A58C, 0x12345);
    drawObjectToFramebufferPair(image, 30);
    EXPECT_EQ(pixelAt(image, kBufferB, 40, 5), 1);
    EXPECT_EQ(image.readLong(0x6A58C), 0x12345u) << "the blitter target is put back";
}

}  // namespace
}  // namespace tvn
