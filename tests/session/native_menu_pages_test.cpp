/*
 * Exercises the composing of native menu pages from a prepared image of the machine's memory,
 * without running a game. A synthetic payload is loaded and put into the new-game state once, and
 * the tests share that image read-only, copying it where a byte has to differ. Composed pages are
 * checked in three ways: as whole pictures against PNG goldens, as single pixels or glyph cells at
 * computed positions, and against each other. Input outside the accepted ranges must instead raise
 * an invalid argument with an exact message.
 */
#include "session/native_menu_pages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/png_golden.h"
#include "fixtures/synthetic_cockpit.h"
#include "fixtures/synthetic_disk.h"
#include "fixtures/synthetic_menus.h"
#include "fixtures/thrown_message.h"
#include "gamedata/chip_ram_build.h"
#include "picture/menu_pictures.h"
#include "picture/planar_rle_picture.h"
#include "session/new_game_state.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
namespace syn = fixtures::synthetic;

// The prepared synthetic image in the state of a new game, built once.
const ChipRamImage& menuImage() {
    // The function-local static is built on the first call and then reused, so tests get the same
    // image in whatever order they run. Access is const because a write here would leak into later
    // tests.
    static const std::unique_ptr<ChipRamImage> image = [] {
        std::unique_ptr<ChipRamImage> built = loadPreparedImage(fixtures::buildSyntheticPayload());
        initialiseNewGameState(*built);
        return built;
    }();
    return *image;
}

// Converts the page's palette indices to 32-bit colours before comparing, so a golden covers the
// palette as well as the pixels. Callers treat an empty result as a match; otherwise the returned
// text appears in the failed expectation.
std::string compareWithGolden(const std::string& name, const runtime::NativeMenuImage& page) {
    std::vector<std::uint32_t> colours;
    convertMenuImageToColours(page, colours);
    return fixtures::compareWithPngGolden(std::string(TVN_SESSION_GOLDEN_DIR) + "/" + name + ".png",
                                          colours, 320, 200);
}

// Also the accepted starting point for the refused views, so it must stay valid: a base that was
// itself refused would let those cases pass whatever they change.
NativeMenuView mainMenu() {
    NativeMenuView view;
    view.menuIdentity = syn::kMainMenu;
    view.lastRow = 3;  // four rows: the fifth entry of the starts is the disk menu's first
    view.selectedRow = 2;
    view.division = 1;
    view.disabledRows = 1;  // the Hall of Fame row's case: row 0 cannot be chosen
    return view;
}

NativeMenuView practiceTrackMenu() {
    NativeMenuView view;
    view.menuIdentity = syn::kPracticeTrackMenu;
    view.lastRow = 2;
    view.selectedRow = 1;
    view.division = 2;
    view.practiceDivision = 1;
    view.chosen = 1;  // the track menu's style (64) leaves the alternate-strings bit clear
    return view;
}

// The fixture shares the small name font's bytes with the menu background and the track
// preview's stream; both pictures must still read back as designed around them.
TEST(SyntheticMenuPictures, TheSmallFontRowsAreTheBytesTheMenuAndPreviewPicturesHold) {
    const ChipRamImage& image = menuImage();
    // Eight rows of 24 bytes are compared, each a stride apart in the image, which need not be
    // contiguous.
    for (std::uint32_t r = 0; r < 8; ++r) {
        const std::array<std::uint8_t, 24> row = syn::smallFontRow(r);
        const auto held = image.view(syn::kSmallFontAddress + syn::kSmallFontRowStride * r, 24);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), held.begin())) << "font row " << r;
    }
    const runtime::NativeMenuImage background = decodeMenuBackground(image);
    // Pixels are stored row by row, so (x, y) lies at y * 320 + x: (40, 88) is index 28200.
    EXPECT_EQ(background.pixels[88 * 320 + 40], syn::menuBackgroundIndex(40, 88));
    EXPECT_EQ(background.pixels[100 * 320 + 300], syn::menuBackgroundIndex(300, 100));
    const PlanarImage preview = decodePlanarRlePicture(
        imagePlanarRlePicture(image, syn::kPreviewStreamAddress, 320, 200, 4));
    // (319, 199) is index 63999, the last of the 64000 pixels, so the stream must decode to its
    // very end to match.
    EXPECT_EQ(preview.pixels[199 * 320 + 319], syn::previewBackgroundIndex(319, 199));
}

// Each golden was looked at before it was frozen; see the closing note for what each
// shows.
TEST(NativeMenuPages, EachPageKindMatchesItsReviewedGolden) {
    const ChipRamImage& image = menuImage();
    EXPECT_EQ(compareWithGolden("division_page", composeDivisionPage(image, 1, true)), "");
    EXPECT_EQ(compareWithGolden("row_menu_main", composeNativeMenuPage(image, mainMenu())), "");
    EXPECT_EQ(compareWithGolden("row_menu_practice_tracks",
                                composeNativeMenuPage(image, practiceTrackMenu())),
              "");
    // A copy takes the write, leaving the shared image alone. The career page reads its division
    // from this address, and 3 is the highest it accepts.
    ChipRamImage careerImage = image;
    careerImage.writeByte(0x1C9CE, 3);
    EXPECT_EQ(compareWithGolden("career_page",
                                composeCareerMenuPage(careerImage, "CAREERS",
                                                      {"NEW CAREER", "CONTINUE", "DELETE"}, 1,
                                                      "THREE SAVED\nPICK ONE", "SAVED")),
              "");
}

TEST(NativeMenuPages, TheDivisionPanelAndTitleDigit) {
    const ChipRamImage& image = menuImage();
    const runtime::NativeMenuImage untitled = composeDivisionPage(image, 0, false);
    // These probes pin the panel's outline. Row 65 starts at x 64, while by row 67 the panel
    // already reaches x 32. Its last column is 255 and its last row 191; the background shows
    // through again at x 256 and y 192.
    EXPECT_EQ(untitled.pixels[65 * 320 + 64], 3);
    EXPECT_EQ(untitled.pixels[65 * 320 + 63], syn::menuBackgroundIndex(63, 65));
    EXPECT_EQ(untitled.pixels[66 * 320 + 255], 3);
    EXPECT_EQ(untitled.pixels[67 * 320 + 32], 3);
    EXPECT_EQ(untitled.pixels[191 * 320 + 255], 3);
    EXPECT_EQ(untitled.pixels[192 * 320 + 100], syn::menuBackgroundIndex(100, 192));
    EXPECT_EQ(untitled.pixels[100 * 320 + 256], syn::menuBackgroundIndex(256, 100));
    // The title "DIVISION " from column 14, row 6, then the digit: "4" for division 0 and "1"
    // for division 3, in cell 23 (x 161, y 40).
    const auto titleCell = [](const runtime::NativeMenuImage& page) {
        // Reduces the cell to 64 flags, row by row, set where the pixel has colour 15. This is the
        // same order glyphCell uses, so the two vectors compare directly.
        std::vector<std::uint8_t> cell;
        for (std::uint32_t y = 40; y < 48; ++y) {
            for (std::uint32_t x = 161; x < 169; ++x) {
                cell.push_back(page.pixels[y * 320 + x] == 15);
            }
        }
        return cell;
    };
    const auto glyphCell = [](char c) {
        std::vector<std::uint8_t> cell;
        for (std::uint32_t i = 0; i < 8; ++i) {
            for (std::uint32_t b = 0; b < 8; ++b) {
                // Bit 7 is the leftmost pixel of a glyph row, so b = 0 shifts by 7 and b = 7 by 0.
                cell.push_back((syn::fontGlyph(static_cast<std::uint8_t>(c))[i] >> (7 - b)) & 1);
            }
        }
        return cell;
    };
    // The digit shown is 4 minus the division, so the two ends of the range give 4 - 0 = 4 and 4 -
    // 3 = 1.
    EXPECT_EQ(titleCell(composeDivisionPage(image, 0, true)), glyphCell('4'));
    EXPECT_EQ(titleCell(composeDivisionPage(image, 3, true)), glyphCell('1'));
    EXPECT_EQ(invalidArgumentOf([&] { composeDivisionPage(image, 4, true); }),
              "Native menu division outside original range");
}

struct RefusedView {
    // Becomes the test's suffix through the name generator below, so it must be unique and hold
    // only characters GoogleTest allows in a test name.
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*change)(NativeMenuView&);
};

class RefusedMenuView : public testing::TestWithParam<RefusedView> {};

TEST_P(RefusedMenuView, IsOutsideTheOriginalRowRange) {
    NativeMenuView view = mainMenu();
    GetParam().change(view);
    EXPECT_EQ(invalidArgumentOf([&] { composeNativeMenuPage(menuImage(), view); }),
              "Native menu state outside original row range");
}

// Each case alters only the fields it names and keeps the rest of mainMenu(). NineRows sets 8
// because lastRow counts from zero.
INSTANTIATE_TEST_SUITE_P(
    Views, RefusedMenuView,
    testing::Values(RefusedView{"NineRows", [](NativeMenuView& v) { v.lastRow = 8; }},
                    RefusedView{"SelectedBelowTheRows",
                                [](NativeMenuView& v) {
                                    // With rows 0 to 3, selecting row 4 is the first value past
                                    // the end.
                                    v.lastRow = 3;
                                    v.selectedRow = 4;
                                }},
                    RefusedView{"DivisionFour", [](NativeMenuView& v) { v.division = 4; }},
                    RefusedView{"PracticeDivisionFour",
                                [](NativeMenuView& v) { v.practiceDivision = 4; }},
                    RefusedView{"RowsPastTheStartTable",
                                [](NativeMenuView& v) {
                                    v.menuIdentity = 252;
                                    // Five rows alone stay below the nine refused above; here they
                                    // are paired with a high menu identity, and 252 + 4 reaches
                                    // 256.
                                    v.lastRow = 4;
                                    v.selectedRow = 0;
                                }}),
    [](const testing::TestParamInfo<RefusedView>& info) { return std::string(info.param.name); });

TEST(CareerMenuPage, RefusesOptionCountsAndSelectionsOutsideTheFour) {
    const ChipRamImage& image = menuImage();
    const char* message = "Invalid career menu options";
    EXPECT_EQ(invalidArgumentOf([&] { composeCareerMenuPage(image, "T", {}, 0, "", ""); }),
              message);
    EXPECT_EQ(invalidArgumentOf([&] {
                  composeCareerMenuPage(image, "T", {"A", "B", "C", "D", "E"}, 0, "", "");
              }),
              message);
    // The selection counts from zero, so with two options 2 is one past the last.
    EXPECT_EQ(invalidArgumentOf([&] {
                  composeCareerMenuPage(image, "T", {"A", "B"}, 2, "", "");
              }),
              message);
    ChipRamImage badDivision = image;
    badDivision.writeByte(0x1C9CE, 4);
    // One option with selection 0 is valid, so the refusal comes from the division byte and
    // carries the division message, not the options one.
    EXPECT_EQ(invalidArgumentOf([&] { composeCareerMenuPage(badDivision, "T", {"A"}, 0, "", ""); }),
              "Native menu division outside original range");
}

TEST(CareerMenuPage, ShowsAtMostFiveFooterLinesOrFourWithFourOptions) {
    const ChipRamImage& image = menuImage();
    const std::vector<std::string> three = {"A", "B", "C"};
    const std::vector<std::string> four = {"A", "B", "C", "D"};
    // Lines beyond the limit are cut; the kept ones sit where a footer of that length sits.
    EXPECT_EQ(composeCareerMenuPage(image, "T", three, 0, "1\n2\n3\n4\n5\n6", ""),
              composeCareerMenuPage(image, "T", three, 0, "1\n2\n3\n4\n5", ""));
    EXPECT_EQ(composeCareerMenuPage(image, "T", four, 0, "1\n2\n3\n4\n5", ""),
              composeCareerMenuPage(image, "T", four, 0, "1\n2\n3\n4", ""));
    // Guards the limit for three options from the other side: if the fifth line were cut too,
    // these pages would be equal.
    EXPECT_NE(composeCareerMenuPage(image, "T", three, 0, "1\n2\n3\n4\n5", ""),
              composeCareerMenuPage(image, "T", three, 0, "1\n2\n3\n4", ""));
}

}  // namespace
}  // namespace tvn
