#include "picture/menu_pictures.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;

constexpr std::uint32_t kBackground = 0x23C52;
constexpr std::uint32_t kBarOffsets = 0x64C1A;
constexpr std::uint32_t kBarPictures = 0x23752;

// Writes the four plane words of the 16-pixel group `group` of the row that starts at `row`.
void writeGroup(ChipRamImage& image, std::uint32_t row, std::uint32_t group,
                std::array<std::uint16_t, 4> planes) {
    for (std::uint32_t p = 0; p < 4; ++p) {
        image.writeWord(row + 8 * group + 2 * p, planes[p]);
    }
}

// A bar picture whose row i shows index i mod 16 in every pixel.
void writeBandedBar(ChipRamImage& image, std::uint32_t style, std::uint32_t offset) {
    image.writeLong(kBarOffsets + 4 * style, offset);
    for (std::uint32_t i = 0; i < 25; ++i) {
        const std::uint32_t v = i % 16;
        for (std::uint32_t group = 0; group < 14; ++group) {
            writeGroup(image, kBarPictures + offset + 160 * i, group,
                       {static_cast<std::uint16_t>(v & 1 ? 0xFFFF : 0),
                        static_cast<std::uint16_t>(v & 2 ? 0xFFFF : 0),
                        static_cast<std::uint16_t>(v & 4 ? 0xFFFF : 0),
                        static_cast<std::uint16_t>(v & 8 ? 0xFFFF : 0)});
        }
    }
}

TEST(MenuBackground, EachPixelTakesOneBitOfEachInterleavedPlaneWord) {
    ChipRamImage image;
    image.writeWord(0x23C32 + 2 * 3, 0x0123);
    image.writeWord(0x23C32 + 2 * 15, 0x0777);
    // Row 0, first group: plane 0 = 1000..., plane 1 = 1100..., plane 3 = ...0001.
    writeGroup(image, kBackground, 0, {0x8000, 0xC000, 0x0000, 0x0001});
    // Row 199, last group (x 304..319): plane 2 in its leftmost pixel.
    writeGroup(image, kBackground + 160 * 199, 19, {0, 0, 0x8000, 0});
    const runtime::NativeMenuImage page = decodeMenuBackground(image);
    EXPECT_EQ(page.pixels[0], 3);
    EXPECT_EQ(page.pixels[1], 2);
    EXPECT_EQ(page.pixels[2], 0);
    EXPECT_EQ(page.pixels[15], 8);
    EXPECT_EQ(page.pixels[16], 0);
    EXPECT_EQ(page.pixels[199 * 320 + 304], 4);
    EXPECT_EQ(page.colours[3], 0x335577u);
    EXPECT_EQ(page.colours[15], 0xFFFFFFu);
    EXPECT_EQ(page.colours[0], 0u);
}

TEST(MenuBar, CoversColumns32To255FromEightRowsAboveTheTextRow) {
    ChipRamImage image;
    writeBandedBar(image, 1, 0x1000);
    writeBandedBar(image, 3, 0x2000);
    MenuPixels pixels;
    pixels.fill(0xEE);
    EXPECT_EQ(drawMenuBar(image, pixels, 5, 1), 31);
    for (std::uint32_t y = 31; y < 48; ++y) {
        EXPECT_EQ(pixels[y * 320 + 32], (y - 31) % 16) << y;
        EXPECT_EQ(pixels[y * 320 + 255], (y - 31) % 16) << y;
        EXPECT_EQ(pixels[y * 320 + 31], 0xEE) << y;
        EXPECT_EQ(pixels[y * 320 + 256], 0xEE) << y;
    }
    EXPECT_EQ(pixels[30 * 320 + 100], 0xEE);
    EXPECT_EQ(pixels[48 * 320 + 100], 0xEE) << "style 1 is 17 rows";
    // The tall style is 25 rows; text row 0 starts 9 rows above the page.
    MenuPixels tall;
    tall.fill(0xEE);
    EXPECT_EQ(drawMenuBar(image, tall, 0, 3), -9);
    EXPECT_EQ(tall[0 * 320 + 40], 9);
    EXPECT_EQ(tall[15 * 320 + 40], (15 + 9) % 16);
    EXPECT_EQ(tall[16 * 320 + 40], 0xEE);
}

TEST(MenuBar, RefusesOffsetsAndPicturesBeyondTheImage) {
    ChipRamImage image;
    MenuPixels pixels{};
    image.writeLong(kBarOffsets, 0x80000 - kBarPictures - 8);  // the picture's first row ends it
    EXPECT_EQ(invalidArgumentOf([&] { drawMenuBar(image, pixels, 5, 0); }),
              "Menu word outside native memory");
    // A style whose offset word lies past the end of memory.
    EXPECT_EQ(invalidArgumentOf([&] { drawMenuBar(image, pixels, 5, 0x10000); }),
              "Menu word outside native memory");
}

TEST(TallMenuBar, RepeatsTheEightRowBandAndEndsWithTheBarsBottom) {
    ChipRamImage image;
    writeBandedBar(image, 2, 0x1000);
    MenuPixels pixels;
    pixels.fill(0xEE);
    drawTallMenuBar(image, pixels, 5, 2, 3);
    // 3 lines: 33 rows from y 31: bar rows 0..8, then 1..8 twice, then the bottom rows 9..16.
    std::vector<int> rows;
    for (std::uint32_t y = 31; y < 31 + 33; ++y) {
        rows.push_back(pixels[y * 320 + 100]);
    }
    const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 1,  2,  3,  4,  5,  6,  7, 8,
                                       1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(pixels[64 * 320 + 100], 0xEE);
    // One line is the plain 17-row bar.
    MenuPixels one;
    one.fill(0xEE);
    drawTallMenuBar(image, one, 5, 2, 1);
    EXPECT_EQ(one[47 * 320 + 100], 0);
    EXPECT_EQ(one[48 * 320 + 100], 0xEE);
}

TEST(MenuColours, EveryPixelThroughThePagePalette) {
    runtime::NativeMenuImage page;
    for (std::uint32_t i = 0; i < 16; ++i) {
        page.colours[i] = 0x010101u * i;
    }
    page.pixels[0] = 15;
    page.pixels[63999] = 7;
    std::vector<std::uint32_t> colours(5, 99);
    convertMenuImageToColours(page, colours);
    ASSERT_EQ(colours.size(), 64000u);
    EXPECT_EQ(colours[0], 0x0F0F0Fu);
    EXPECT_EQ(colours[1], 0u);
    EXPECT_EQ(colours[63999], 0x070707u);
    page.pixels[5] = 16;
    EXPECT_THROW(convertMenuImageToColours(page, colours), std::out_of_range);
}

}  // namespace
}  // namespace tvn
