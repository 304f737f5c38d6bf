// The Hall browser page over the synthetic payload: a PNG golden of each kind of page (loading,
// unavailable, empty, a full page of rows, the second page of a race board, Enhanced rows with
// a squeezed time), and the drawing rules a picture alone would not pin down.
#include "overlays/hall_browser_page.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/synthetic_cockpit.h"
#include "overlays/hall_boards.h"
#include "overlays/overlay_canvas.h"
#include "session/front_end_image.h"
#include "session/page_golden.h"

namespace tvn {
namespace {

using runtime::HallBoardKey;
namespace synthetic = fixtures::synthetic;

constexpr HallBoardKey kLap0{0, 0, 0};

std::uint8_t pixel(const runtime::NativeMenuImage& page, std::uint32_t x, std::uint32_t y) {
    return page.pixels[y * kMenuPageWidth + x];
}

HallBrowserModel opening(HallBoardKey board, std::uint32_t timing) {
    HallBrowserModel model;
    model.reset("ROSA", board, {}, timing);
    return model;
}

TEST(HallBrowserPageTest, LoadingPage) {
    const HallBrowserModel model = opening(kLap0, kHallTimingOriginal);
    // Track field focused, "Loading records...", page 1/1.
    EXPECT_EQ(test::compareWithPageGolden("hall_browser_loading",
                                          drawHallBrowserPage(test::frontEndImage(), model)),
              "");
}

TEST(HallBrowserPageTest, UnavailablePage) {
    HallBrowserModel model = opening({3, 1, 0}, kHallTimingOriginal);
    runtime::HallBrowserRead failed = test::originalRead({3, 1, 0}, nullptr, 0);
    failed.error = "Hall index is locked";
    model.applyOriginalRead(failed);
    model.focus = HallBrowserFocus::League;
    EXPECT_EQ(test::compareWithPageGolden("hall_browser_unavailable",
                                          drawHallBrowserPage(test::frontEndImage(), model)),
              "");
}

TEST(HallBrowserPageTest, EmptyLapBoardAndEmptyRaceBoard) {
    HallBrowserModel model = opening(kLap0, kHallTimingOriginal);
    model.applyOriginalRead(test::originalRead(kLap0, test::originalBoard(kLap0, 0), 0));
    model.focus = HallBrowserFocus::Page;
    // "No records yet", "Complete a lap to enter", the page field focused reading 1/1.
    EXPECT_EQ(test::compareWithPageGolden("hall_browser_empty_lap",
                                          drawHallBrowserPage(test::frontEndImage(), model)),
              "");

    HallBrowserModel race = opening({0, 0, 1}, kHallTimingOriginal);
    race.applyOriginalRead(test::originalRead({0, 0, 1}, test::originalBoard({0, 0, 1}, 0), 0));
    const runtime::NativeMenuImage racePage = drawHallBrowserPage(test::frontEndImage(), race);
    const runtime::NativeMenuImage lapPage = drawHallBrowserPage(test::frontEndImage(), model);
    // Only the hint differs below the fields: "Finish a three-lap race" from x = 83 on row 146.
    bool hintDiffers = false;
    for (std::uint32_t x = 83; x < 83 + 7 * 23; ++x) {
        for (std::uint32_t y = 146; y < 154; ++y) {
            hintDiffers |= pixel(racePage, x, y) != pixel(lapPage, x, y);
        }
    }
    EXPECT_TRUE(hintDiffers);
}

TEST(HallBrowserPageTest, FullPageOfRowsWithTheSelectedRowReady) {
    HallBrowserModel model = opening(kLap0, kHallTimingOriginal);
    model.applyOriginalRead(test::originalRead(kLap0, test::originalBoard(kLap0, 20), 6));
    model.focus = HallBrowserFocus::Rows;
    model.selectRow(3);
    // Rows 1..10 on alternating bands, row 4 selected (rank cell 7, driver cell 10), "Ready" on
    // rows 1..6 and "None" below, "Race ghost" at the foot, page 1/2.
    EXPECT_EQ(test::compareWithPageGolden("hall_browser_full_rows",
                                          drawHallBrowserPage(test::frontEndImage(), model)),
              "");
}

TEST(HallBrowserPageTest, SecondPageOfASuperRaceBoard) {
    const HallBoardKey board{5, 1, 1};
    HallBrowserModel model = opening(board, kHallTimingOriginal);
    model.applyOriginalRead(test::originalRead(board, test::originalBoard(board, 11), 0));
    model.selectRow(10);
    model.focus = HallBrowserFocus::Page;
    // One row (rank 11, 4:20.10, ghost "-"), page 2/2 focused, "2.< Super >", "3-lap race",
    // the track name "DRAWBRIDGE" followed directly by " >".
    EXPECT_EQ(test::compareWithPageGolden("hall_browser_race_second_page",
                                          drawHallBrowserPage(test::frontEndImage(), model)),
              "");
}

TEST(HallBrowserPageTest, EnhancedRowsWhileLoadingWithASqueezedTime) {
    auto table = std::make_shared<runtime::EnhancedHallOfFame>(test::kBoardsEnhancedCompatibility);
    runtime::EnhancedHallEntry entry = test::enhancedBoard(kLap0, 1)->board(kLap0)[0];
    table->insert(entry);
    entry.attemptIdentity.fill(0xEE);
    entry.displayName = "Slow Sam";
    entry.time = test::enhancedTime(60'000'000'000);  // 1000:00.000, eleven characters
    table->insert(entry);

    HallBrowserModel model = opening(kLap0, kHallTimingEnhanced);
    model.applyEnhancedRead(test::enhancedRead(kLap0, table, 2));
    model.focus = HallBrowserFocus::Rows;
    model.selectRow(1);
    model.loading = true;
    // "4.< Enhanced >", two rows, the second's time squeezed to 6-pixel pitch, "Loading" as
    // its ghost state, no "Race ghost" while loading.
    EXPECT_EQ(test::compareWithPageGolden("hall_browser_enhanced_loading",
                                          drawHallBrowserPage(test::frontEndImage(), model)),
              "");
}

// The font has no "<" of its own: the page draws ">" mirrored inside its 7-pixel cell.
TEST(HallBrowserPageTest, LessThanIsTheMirroredGreaterThan) {
    ChipRamImage image = test::frontEndImage();
    for (std::uint32_t i = 0; i < 8; ++i) {
        image.writeByte(synthetic::kFontAddress + 8 * ('<' - 32) + i, 0xFF);
    }
    runtime::NativeMenuImage page{};
    drawFontText(image, page, "<", 15, 20, 9);
    const auto& greater = synthetic::fontGlyph('>');
    // Column c of the cell shows the ">" glyph's column 6 - c; column 3 stays, as does 7.
    const std::uint32_t from[8] = {6, 5, 4, 3, 2, 1, 0, 7};
    for (std::uint32_t i = 0; i < 8; ++i) {
        for (std::uint32_t c = 0; c < 8; ++c) {
            const bool set = (greater[i] & (0x80u >> from[c])) != 0;
            EXPECT_EQ(pixel(page, 15 + c, 20 + i), set ? 9 : 0) << "row " << i << " column " << c;
        }
    }
}

TEST(HallBrowserPageTest, ALongTimeIsSqueezedToEndAtTheTimeColumn) {
    runtime::NativeMenuImage page{};
    // Fourteen characters: a pitch of 70 / 14 = 5, sampling glyph columns 0, 1, 2, 4 and 5.
    drawSqueezedFontText(test::frontEndImage(), page, "88888888888888", 236, 40, 5, 15);
    const auto& eight = synthetic::fontGlyph('8');
    const std::uint32_t sampled[5] = {0, 1, 2, 4, 5};
    for (std::uint32_t i = 0; i < 8; ++i) {
        for (std::uint32_t x = 160; x < 250; ++x) {
            bool set = false;
            if (x >= 166 && x < 236) {
                set = (eight[i] & (0x80u >> sampled[(x - 166) % 5])) != 0;
            }
            EXPECT_EQ(pixel(page, x, 40 + i), set ? 15 : 0) << "x " << x << " row " << i;
        }
    }
}

TEST(HallBrowserPageTest, RectanglesAreClippedToThePage) {
    runtime::NativeMenuImage page{};
    fillCanvasRect(page, 315, 195, 20, 20, 5);
    fillCanvasRect(page, 320, 0, 10, 10, 6);  // wholly past the right edge
    std::uint32_t painted = 0;
    for (std::uint32_t y = 0; y < kMenuPageHeight; ++y) {
        for (std::uint32_t x = 0; x < kMenuPageWidth; ++x) {
            const bool inside = x >= 315 && y >= 195;
            EXPECT_EQ(pixel(page, x, y), inside ? 5 : 0);
            painted += inside;
        }
    }
    EXPECT_EQ(painted, 25u);
}

TEST(HallBrowserPageTest, TheFocusedFieldIsFramedInColourSeven) {
    HallBrowserModel model = opening(kLap0, kHallTimingOriginal);
    runtime::NativeMenuImage page{};
    drawHallBrowserField(test::frontEndImage(), page, model, HallBrowserFocus::Track, "", 4, 65,
                         316);
    drawHallBrowserField(test::frontEndImage(), page, model, HallBrowserFocus::League, "", 4, 76,
                         151);
    EXPECT_EQ(pixel(page, 2, 64), 7);    // frame, focused
    EXPECT_EQ(pixel(page, 317, 73), 7);  // 316 wide from x = 2
    EXPECT_EQ(pixel(page, 318, 73), 0);
    EXPECT_EQ(pixel(page, 3, 65), 1);   // inner box
    EXPECT_EQ(pixel(page, 2, 75), 12);  // frame, not focused
    EXPECT_EQ(pixel(page, 152, 84), 12);
    EXPECT_EQ(pixel(page, 153, 84), 0);
    EXPECT_EQ(pixel(page, 151, 83), 1);
}

}  // namespace
}  // namespace tvn
