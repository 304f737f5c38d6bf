#include "picture/original_palette.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;

constexpr const char* kChannelOutside = "Original palette channel outside 0..7 range";

TEST(RgbFromOriginalColour, EachChannelStretchesFromThreeBitsToEight) {
    const std::uint32_t levels[8] = {0x00, 0x33, 0x55, 0x77, 0x99, 0xBB, 0xDD, 0xFF};
    for (std::uint16_t c = 0; c < 8; ++c) {
        EXPECT_EQ(rgbFromOriginalColour(static_cast<std::uint16_t>(c << 8)), levels[c] << 16)
            << "red " << c;
        EXPECT_EQ(rgbFromOriginalColour(static_cast<std::uint16_t>(c << 4)), levels[c] << 8)
            << "green " << c;
        EXPECT_EQ(rgbFromOriginalColour(c), levels[c]) << "blue " << c;
    }
}

TEST(RgbFromOriginalColour, MixedWords) {
    EXPECT_EQ(rgbFromOriginalColour(0x0707), 0xFF00FFu);
    EXPECT_EQ(rgbFromOriginalColour(0x0123), 0x335577u);
    EXPECT_EQ(rgbFromOriginalColour(0x0777), 0xFFFFFFu);
    EXPECT_EQ(rgbFromOriginalColour(0x0000), 0x000000u);
}

TEST(RgbFromOriginalColour, SpareBitsAreNotLookedAt) {
    // 0xFFF: the doubled word is 0x1FFE, each channel's low bit joins, and only four bits of
    // each channel are kept, so every channel reads 15.
    EXPECT_EQ(rgbFromOriginalColour(0x0FFF), 0xFFFFFFu);
    // 0x888: only the spare bits. Doubled they become 0x1110; bit 7 falls inside the red test
    // mask 0x780 and bit 3 inside the green one 0x78, nothing inside blue's 7: red and green
    // read 1, blue 0.
    EXPECT_EQ(rgbFromOriginalColour(0x0888), 0x111100u);
}

TEST(OriginalPaletteOfColours, TakesTheTopThreeBitsOfEachChannel) {
    PaletteColours colours{};
    colours[0] = 0x335577;  // the colour rule's 1, 2, 3
    colours[1] = 0xFF00FF;
    colours[2] = 0x1F3F5F;   // not made by the colour rule: 0, 1, 2 by the top bits
    colours[15] = 0xEEDDCC;  // 7, 6, 6
    const OriginalPalette palette = originalPaletteOfColours(colours);
    EXPECT_EQ(palette[0], 0x0123);
    EXPECT_EQ(palette[1], 0x0707);
    EXPECT_EQ(palette[2], 0x0012);
    EXPECT_EQ(palette[3], 0x0000);
    EXPECT_EQ(palette[15], 0x0766);
}

TEST(OriginalColourCheck, RefusesEverySpareBit) {
    EXPECT_EQ(invalidArgumentOf([] { checkOriginalColour(0x0777); }), "");
    for (const std::uint16_t word : {0x0008, 0x0080, 0x0800, 0x1000, 0x8000, 0x0888, 0x0FFF}) {
        EXPECT_EQ(invalidArgumentOf([word] { checkOriginalColour(word); }), kChannelOutside)
            << std::hex << word;
    }
}

TEST(ReadImagePalette, ReadsSixteenBigEndianWordsUpToTheLastWholePalette) {
    ChipRamImage image;
    for (std::uint32_t i = 0; i < 16; ++i) {
        image.writeWord(0x7FFE0 + 2 * i, static_cast<std::uint16_t>(0x0100 * (i % 8) + i % 8));
    }
    const OriginalPalette palette = readImagePalette(image, 0x7FFE0);
    EXPECT_EQ(palette[0], 0x0000);
    EXPECT_EQ(palette[5], 0x0505);
    EXPECT_EQ(palette[15], 0x0707);
    EXPECT_EQ(coloursOfPalette(palette)[15], 0xFF00FFu);
    EXPECT_EQ(invalidArgumentOf([&] { readImagePalette(image, 0x7FFE1); }),
              "Native palette outside memory");
    image.writeWord(0x7FFE0 + 2 * 9, 0x0078);
    EXPECT_EQ(invalidArgumentOf([&] { readImagePalette(image, 0x7FFE0); }), kChannelOutside);
}

}  // namespace
}  // namespace tvn
