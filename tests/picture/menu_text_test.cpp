#include "picture/menu_text.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"
#include "picture/picture_test_image.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using picture_test::fontImage;
using picture_test::glyphA;
using picture_test::paintedPoints;
using picture_test::Point;

MenuPixels blankPage() {
    MenuPixels pixels;
    pixels.fill(5);
    return pixels;
}

TEST(MenuGlyph, PaintsTheFontBitsAtTheCursorCellAndAdvancesOneColumn) {
    const ChipRamImage image = fontImage();
    MenuPixels pixels = blankPage();
    MenuTextCursor cursor{2, 3, 4, 1, 9};
    drawMenuGlyph(image, pixels, cursor, 'A');
    // x = 7 x 2 + 1 = 15, y = (4 + 8 x 3) - 8 = 20.
    EXPECT_EQ(paintedPoints(pixels, 5), glyphA(15, 20));
    EXPECT_EQ(pixels[20 * 320 + 15], 9);
    EXPECT_EQ(cursor, (MenuTextCursor{3, 3, 4, 1, 9}));
    // The next glyph sits 7 pixels on; its clear bits leave the first glyph's pixels.
    drawMenuGlyph(image, pixels, cursor, 'B');
    EXPECT_EQ(pixels[20 * 320 + 22], 9) << "the 'A' pixel under the 'B' cell's clear bit";
    EXPECT_EQ(cursor.column, 4);
}

TEST(MenuGlyph, ClipsAtThePageEdgesAndWrapsTheColumn) {
    const ChipRamImage image = fontImage();
    {
        // Row 0 with yOffset 0 lies above the page: nothing is drawn, the column still moves.
        MenuPixels pixels = blankPage();
        MenuTextCursor cursor{0, 0, 0, 0, 9};
        drawMenuGlyph(image, pixels, cursor, 'A');
        EXPECT_TRUE(paintedPoints(pixels, 5).empty());
        EXPECT_EQ(cursor.column, 1);
    }
    {
        // Column 44 with xOffset 8 starts at x 316: the last four glyph columns fall off.
        MenuPixels pixels = blankPage();
        MenuTextCursor cursor{44, 3, 4, 8, 9};
        drawMenuGlyph(image, pixels, cursor, 'A');
        std::set<Point> expected;
        for (const Point& p : glyphA(316, 20)) {
            if (p.first < 320) {
                expected.insert(p);
            }
        }
        EXPECT_EQ(paintedPoints(pixels, 5), expected);
        EXPECT_EQ(cursor.column, 0);
    }
    {
        // yOffset 250 at row 1 wraps to 2: y = -6, so only glyph rows 6 and 7 show.
        MenuPixels pixels = blankPage();
        MenuTextCursor cursor{1, 1, 250, 0, 9};
        drawMenuGlyph(image, pixels, cursor, 'A');
        EXPECT_EQ(paintedPoints(pixels, 5), (std::set<Point>{{13, 0}, {14, 1}}));
    }
    {
        // A negative x offset: glyph columns left of the page are skipped.
        MenuPixels pixels = blankPage();
        MenuTextCursor cursor{0, 3, 4, -3, 9};
        drawMenuGlyph(image, pixels, cursor, 'A');
        EXPECT_EQ(paintedPoints(pixels, 5),
                  (std::set<Point>{{0, 23}, {1, 24}, {2, 25}, {3, 26}, {4, 27}, {4, 20}}));
    }
}

TEST(MenuGlyph, CodesOutsideThePrintableRangeDoNothing) {
    const ChipRamImage image = fontImage();
    for (const std::uint8_t code : {0, 31, 127, 200, 255}) {
        MenuPixels pixels = blankPage();
        MenuTextCursor cursor{7, 7, 4, 0, 9};
        drawMenuGlyph(image, pixels, cursor, code);
        EXPECT_TRUE(paintedPoints(pixels, 5).empty()) << int{code};
        EXPECT_EQ(cursor, (MenuTextCursor{7, 7, 4, 0, 9})) << int{code};
    }
}

TEST(MenuText, DrawsAtMostThirtyOneCharactersAndOthersAsQuestionMarks) {
    ChipRamImage image = fontImage();
    image.writeByte(picture_test::kFont + ('?' - 32) * 8 + 3, 0x10);  // one pixel, row 3
    MenuPixels pixels = blankPage();
    drawMenuText(image, pixels, "B\tB", 1, 2, 4);
    // yOffset 4: y = 4 + 16 - 8 = 12. 'B' at x 7, the tab as '?' at x 14 (its pixel 3 right,
    // 3 down), 'B' at x 21.
    EXPECT_EQ(paintedPoints(pixels, 5), (std::set<Point>{{7, 12}, {17, 15}, {21, 12}}));

    MenuPixels longText = blankPage();
    drawMenuText(image, longText, std::string(31, ' ') + "B", 0, 2, 4);
    EXPECT_TRUE(paintedPoints(longText, 5).empty()) << "the 32nd character is cut";
}

// Writes a menu string into a 256-byte window at `base` from `start` on.
void writeString(ChipRamImage& image, std::uint32_t base, std::uint32_t start,
                 std::initializer_list<std::uint8_t> bytes) {
    std::uint32_t i = 0;
    for (const std::uint8_t byte : bytes) {
        image.writeByte(base + ((start + i++) & 0xFF), byte);
    }
}

TEST(ImageMenuString, PositionCodesMoveTheCursorAndTheWindowWraps) {
    ChipRamImage image = fontImage();
    constexpr std::uint32_t kBase = 0x40000;
    // From start 254: 'A', then position code 31 to column 10, row 20, then 'B', then the end.
    writeString(image, kBase, 254, {'A', 31, 10, 20, 'B', 255});
    MenuPixels pixels = blankPage();
    MenuTextCursor cursor{1, 3, 4, 0, 2};
    drawImageMenuString(image, pixels, cursor, kBase, 254);
    std::set<Point> expected = glyphA(7, 20);
    expected.insert({70, 156});  // column 10, row 20: x 70, y 4 + 160 - 8
    EXPECT_EQ(paintedPoints(pixels, 5), expected);
    EXPECT_EQ(cursor, (MenuTextCursor{11, 20, 4, 0, 2}));
}

TEST(ImageMenuString, RefusesAWindowWithoutEndAndBytesBeyondTheImage) {
    ChipRamImage image = fontImage();
    MenuPixels pixels = blankPage();
    MenuTextCursor cursor;
    // A zeroed window never ends: 512 bytes are read, then the string is refused.
    EXPECT_EQ(invalidArgumentOf([&] { drawImageMenuString(image, pixels, cursor, 0x40000, 0); }),
              "Unterminated menu string");
    // The window's base near the end of memory: start 0x10 lies at 0x80000.
    image.writeByte(0x7FFF0, 'B');
    EXPECT_EQ(invalidArgumentOf([&] { drawImageMenuString(image, pixels, cursor, 0x7FFF0, 0); }),
              "Menu string outside native memory");
}

}  // namespace
}  // namespace tvn
