/*
 * Checks the drawing side of the name entry: glyph codes go in, and the pixels of a 320 x 200 page
 * come out. NameEntryPage keeps a cursor that moves one cell per glyph and back on code 127;
 * startEntry draws the prompt first, and finishEntry changes where and in which colour later
 * erases fall. Single pixels are compared with a copy of the page taken earlier, and whole pages
 * with PNG goldens. The last tests cover the standings page for two to eight local players.
 */
#include "session/name_entry_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/png_golden.h"
#include "fixtures/synthetic_cockpit.h"
#include "fixtures/thrown_message.h"
#include "picture/menu_pictures.h"
#include "session/front_end_image.h"
#include "session/opening_flow.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using test::frontEndImage;

std::uint8_t at(const runtime::NativeMenuImage& page, std::int32_t x, std::int32_t y) {
    return page.pixels[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)];
}

// The glyph of `code` in colour 0 with its top-left pixel at (x, y), as the fixture's font has
// it; clear font bits keep what was under them.
void expectGlyph(const runtime::NativeMenuImage& page, const runtime::NativeMenuImage& under,
                 std::uint8_t code, std::int32_t x, std::int32_t y) {
    // Each byte is one row, with bit 7 as its leftmost pixel. A glyph is 8 pixels wide but cells
    // are 7 apart, so its last column lies in the next cell.
    const auto& rows = fixtures::synthetic::fontGlyph(code);
    for (std::int32_t i = 0; i < 8; ++i) {
        for (std::int32_t b = 0; b < 8; ++b) {
            const bool set = ((rows[static_cast<std::size_t>(i)] >> (7 - b)) & 1) != 0;
            ASSERT_EQ(at(page, x + b, y + i), set ? 0 : at(under, x + b, y + i))
                << "glyph " << code << " pixel " << b << "," << i;
        }
    }
}

// The page holds palette indices, so it is converted to colours before the comparison. An empty
// result means that the pictures match; otherwise it is the text of the failure.
std::string compareWithGolden(const std::string& name, const runtime::NativeMenuImage& page) {
    std::vector<std::uint32_t> colours;
    convertMenuImageToColours(page, colours);
    return fixtures::compareWithPngGolden(std::string(TVN_SESSION_GOLDEN_DIR) + "/" + name + ".png",
                                          colours, 320, 200);
}

// The prompt's cursor: column 14, row 16, yOffset 4, so a glyph's top-left pixel is at
// (7 x column, 8 x 16 + 4 - 8) = (7 x column, 124).
TEST(NameEntryPage, TypesAfterThePromptAndErasesCells) {
    const ChipRamImage image = frontEndImage();
    NameEntryPage page(image);
    // A copy from before the prompt, used below as the background under the glyphs.
    const runtime::NativeMenuImage blank = page.page();
    // The line spans 189 - 106 + 1 = 84 pixels, which is twelve cells of 7.
    for (std::int32_t x = 106; x <= 189; ++x) {
        EXPECT_EQ(at(blank, x, 133), 10) << "the name field's underline at " << x;
    }
    EXPECT_EQ(at(blank, 105, 133), at(blank, 105, 134));
    page.startEntry();
    expectGlyph(page.page(), blank, '>', 98, 124);
    for (const char c : std::string("ADA")) {
        page.glyphEvent(static_cast<std::uint8_t>(c));
    }
    // The prompt '>' takes column 14 and "ADA" columns 15 to 17, which leaves the cursor at 18.
    // The 'D' therefore starts at 7 x 16 = 112.
    EXPECT_EQ(page.cursor().column, 18);
    expectGlyph(page.page(), blank, 'D', 112, 124);
    const runtime::NativeMenuImage typed = page.page();
    page.glyphEvent(127);
    EXPECT_EQ(page.cursor().column, 17);
    for (std::int32_t y = 124; y < 132; ++y) {
        // The erased cell is column 17, from x = 7 x 17 = 119 up to 125, filled with colour 2.
        for (std::int32_t x = 119; x < 126; ++x) {
            EXPECT_EQ(at(page.page(), x, y), 2) << "erased " << x << "," << y;
        }
    }
    EXPECT_EQ(at(page.page(), 118, 124), at(typed, 118, 124)) << "the cell before stays";
    // The 'M' goes into the erased cell, so the golden reads ADM after the prompt.
    page.glyphEvent('M');
    EXPECT_EQ(compareWithGolden("name_entry_page", page.page()), "");
}

TEST(NameEntryPage, AFinishedEntryErasesInThePanelsColourOneRowHigher) {
    const ChipRamImage image = frontEndImage();
    NameEntryPage page(image);
    page.startEntry();
    page.glyphEvent('Z');
    page.finishEntry();
    EXPECT_EQ(page.eraseColour(), 3u);
    // The 'Z' is in column 15, so the erase starts at x = 105. Its rows are now 120 to 127, where
    // before finishEntry they were 124 to 131.
    page.glyphEvent(127);
    for (std::int32_t x = 105; x < 112; ++x) {
        EXPECT_EQ(at(page.page(), x, 120), 3);
        EXPECT_EQ(at(page.page(), x, 127), 3);
    }
}

TEST(NameEntryPage, RefusesErasingAtColumnZeroAndOtherCodes) {
    const ChipRamImage image = frontEndImage();
    NameEntryPage page(image);
    // Without startEntry the cursor stands at column 5, so five erases reach column 0 and the
    // sixth is refused.
    for (int k = 0; k < 5; ++k) {
        page.glyphEvent(127);
    }
    EXPECT_EQ(page.cursor().column, 0);
    EXPECT_EQ(invalidArgumentOf([&] { page.glyphEvent(127); }), "Original name cursor underflow");
    // Return (13) belongs to the entry logic and is not a glyph, and 128 lies just beyond the
    // erase code 127.
    EXPECT_EQ(invalidArgumentOf([&] { page.glyphEvent(13); }), "Invalid original name glyph event");
    EXPECT_EQ(invalidArgumentOf([&] { page.glyphEvent(128); }),
              "Invalid original name glyph event");
}

// Three local drivers after the opening: driver 10 has raced twice, won once and set one
// fastest lap (3 points).
TEST(ComposeLocalPlayersPage, ListsTheStandings) {
    ChipRamImage image = frontEndImage();
    image.writeByte(0x5EB76, 2);
    // The three counters are tables of twelve bytes, one per driver, that follow each other:
    // 0x1C9DE, 0x1C9EA and 0x1C9F6. They must be filled before buildOpeningStandings runs.
    image.writeByte(0x1C9F6 + 10, 2);
    image.writeByte(0x1C9DE + 10, 1);
    image.writeByte(0x1C9EA + 10, 1);
    buildOpeningStandings(image);
    EXPECT_EQ(compareWithGolden("local_players_page", composeLocalPlayersPage(image)), "");
}

TEST(ComposeLocalPlayersPage, NeedsTwoToEightPlayers) {
    ChipRamImage image = frontEndImage();
    // The byte counts additional players, so 0 means one player and 8 means nine, the first values
    // outside the range on either side.
    for (const std::uint8_t players : {0, 8}) {
        image.writeByte(0x5EB76, players);
        EXPECT_EQ(invalidArgumentOf([&] { composeLocalPlayersPage(image); }),
                  "Original local player count outside range");
    }
}

}  // namespace
}  // namespace tvn
