/*
 * Checks the cockpit text routine, which takes one character code at a time and keeps its state in
 * bytes of the chip RAM image. The tests set the cursor and switches in that image, draw, then
 * look at the pixels and at the state left for the next call. cellShows answers with an empty
 * string when the cell matches.
 */
#include "render/cockpit/cockpit_font.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"
#include "render/cockpit_test_image.h"

namespace tvn {
namespace {

using cockpit_test::cellShows;
using cockpit_test::kBufferA;
using cockpit_test::kBufferB;
using cockpit_test::pixelAt;
using fixtures::invalidArgumentOf;

// Addresses of the text state in chip RAM. Column and row count cells of 7 by 8 pixels, and the
// two adjustments are added in pixels.
constexpr std::uint32_t kColumn = 0x5983E;
constexpr std::uint32_t kRow = 0x5983F;
constexpr std::uint32_t kXAdjust = 0x1BB6D;
constexpr std::uint32_t kYAdjust = 0x1BB6E;
constexpr std::uint32_t kTargetSwitch = 0x1BBBC;
constexpr std::uint32_t kTransparent = 0x1BBD3;

ChipRamImage imageAt(std::uint8_t column, std::uint8_t row, std::uint8_t xAdjust,
                     std::uint8_t yAdjust) {
    ChipRamImage image = cockpit_test::cockpitImage();
    image.writeByte(kColumn, column);
    image.writeByte(kRow, row);
    image.writeByte(kXAdjust, xAdjust);
    image.writeByte(kYAdjust, yAdjust);
    return image;
}

TEST(CockpitGlyph, DrawsTheCellIntoBufferBAndCopiesItIntoBufferA) {
    ChipRamImage image = imageAt(2, 3, 1, 2);
    drawCockpitGlyph(image, 'A');
    // x = 7 x 2 + 1 = 15, y = 8 x 3 + 2 = 26.
    EXPECT_EQ(cellShows(image, kBufferB, 'A', 15, 26), "");
    EXPECT_EQ(cellShows(image, kBufferA, 'A', 15, 26), "");
    // The cell covers x 15 to 21, so 22 is the first pixel beyond it.
    EXPECT_EQ(pixelAt(image, kBufferB, 22, 26), 0) << "the eighth column has no background";
    EXPECT_EQ(pixelAt(image, kBufferB, 14, 26), 0) << "left of the cell";
    EXPECT_EQ(image.readByte(0x59840), 0);   // 15 >> 4
    EXPECT_EQ(image.readByte(0x59841), 15);  // 15 & 15
    // Drawing moves the cursor on by one column, from 2 to 3.
    EXPECT_EQ(image.readByte(kColumn), 3);
}

TEST(CockpitGlyph, AGlyphsEighthBitIsDrawnPastItsBackground) {
    ChipRamImage image = imageAt(0, 0, 0, 0);
    // The foreground has one word per plane, two bytes apart, so these two addresses are planes 0
    // and 2.
    image.writeWord(0x59836, 0xFFFF);  // foreground colour 5: planes 0 and 2
    image.writeWord(0x5983A, 0xFFFF);
    // Glyphs start at code 32 and take eight bytes, one per row; this fills all eight bits of the
    // top row of '~'.
    image.writeByte(0x1FE82 + 8 * ('~' - 32), 0xFF);
    drawCockpitGlyph(image, '~');
    for (std::uint32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(pixelAt(image, kBufferB, x, 0), 5) << x;
    }
    EXPECT_EQ(pixelAt(image, kBufferB, 6, 1), 14);
    EXPECT_EQ(pixelAt(image, kBufferB, 7, 1), 0) << "outside the 7-pixel background";
}

TEST(CockpitGlyph, AnEscapeSetsColumnAndRowAndDrawsNothing) {
    ChipRamImage image = imageAt(3, 3, 1, 2);
    const ChipRamImage before = image;
    // Code 31 opens the escape, and the next two codes are taken as column and row, not as
    // characters.
    for (const std::uint8_t code : {31, 10, 20}) {
        drawCockpitGlyph(image, code);
    }
    EXPECT_EQ(image.readByte(kColumn), 10);
    EXPECT_EQ(image.readByte(kRow), 20);
    EXPECT_EQ(image.readByte(0x59843), 0) << "the escape has ended";
    // The cursor bytes do change, so the pixel memory is compared and not the whole image.
    EXPECT_EQ(image.view(kBufferA, 64000).size(), 64000u);
    EXPECT_TRUE(std::equal(image.view(kBufferA, 64000).begin(), image.view(kBufferA, 64000).end(),
                           before.view(kBufferA, 64000).begin()));
    drawCockpitGlyph(image, 'B');
    EXPECT_EQ(cellShows(image, kBufferB, 'B', 71, 162), "");  // 70 + 1, 160 + 2
}

TEST(CockpitGlyph, TheColumnWrapsAfterFortyFiveCells) {
    ChipRamImage image = imageAt(0, 1, 0, 0);
    // 45 cells of 7 pixels take 315 of the 320 across; a 46th would need 322.
    for (int i = 0; i < 45; ++i) {
        drawCockpitGlyph(image, ' ');
    }
    EXPECT_EQ(image.readByte(kColumn), 0);
}

TEST(CockpitGlyph, EraseClearsThePreviousCellWithBackgroundWhateverTheSwitch) {
    ChipRamImage image = imageAt(4, 2, 0, 0);
    drawCockpitGlyph(image, 'A');  // column 4: x 28
    image.writeByte(kTransparent, 0x80);
    // Code 127 steps back from column 5 to 4 and draws a space there, at x = 28. The cursor stays
    // on 4, ready for a new character, and the transparency switch keeps its value.
    drawCockpitGlyph(image, 127);
    EXPECT_EQ(cellShows(image, kBufferB, ' ', 28, 16), "");
    EXPECT_EQ(image.readByte(kColumn), 4);
    EXPECT_EQ(image.readByte(kTransparent), 0x80);
}

TEST(CockpitGlyph, HighCodesDoNothingAndTheAlternateFontIsRefused) {
    ChipRamImage image = imageAt(5, 5, 0, 0);
    const ChipRamImage before = image;
    drawCockpitGlyph(image, 200);
    // Comparing the whole image shows that not even the cursor moved.
    EXPECT_TRUE(image == before);
    image.writeByte(0x5924A, 1);
    EXPECT_EQ(invalidArgumentOf([&] { drawCockpitGlyph(image, 'A'); }),
              "Cockpit primary font routine received alternate font state");
    // The flag has to go back to 0 first, since `before` was copied with it clear.
    image.writeByte(0x5924A, 0);
    EXPECT_TRUE(image == before) << "nothing drawn before the refusal";
}

TEST(CockpitGlyph, SwitchesForTransparencyTheBlitterTargetAndRaisedText) {
    {
        ChipRamImage image = imageAt(0, 2, 0, 0);
        image.writeByte(kTransparent, 0x80);
        // Row 2 puts the top of the cell at y = 16. With the switch set, pixels that the glyph
        // leaves empty stay 0 instead of taking the background.
        drawCockpitGlyph(image, 'B');
        EXPECT_EQ(pixelAt(image, kBufferB, 0, 16), 0);
        EXPECT_EQ(pixelAt(image, kBufferB, 1, 16), 0) << "no background cell";
        EXPECT_EQ(pixelAt(image, kBufferB, 2, 16), 0);
    }
    {
        // Into the blitter target only: buffer A and B stay untouched.
        constexpr std::uint32_t kTarget = 0x40000;
        ChipRamImage image = imageAt(0, 2, 0, 0);
        image.writeLong(0x6A58C, kTarget);
        image.writeByte(kTargetSwitch, 0x80);
        drawCockpitGlyph(image, 'B');
        EXPECT_EQ(cellShows(image, kTarget, 'B', 0, 16), "");
        // Pixel 3 lies inside the 7-pixel cell, so an ordinary draw would have coloured it in both
        // buffers.
        EXPECT_EQ(pixelAt(image, kBufferB, 3, 16), 0);
        EXPECT_EQ(pixelAt(image, kBufferA, 3, 16), 0);
    }
    {
        ChipRamImage image = imageAt(0, 3, 0, 0);
        // Row 3 would start at y = 24; with this byte set the cell lands at 16.
        image.writeByte(0x5D724, 0x41);
        drawCockpitGlyph(image, 'B');
        EXPECT_EQ(cellShows(image, kBufferB, 'B', 0, 16), "") << "8 rows higher than row 3";
        EXPECT_EQ(cellShows(image, kBufferA, 'B', 0, 16), "");
    }
}

}  // namespace
}  // namespace tvn
