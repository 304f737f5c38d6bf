/*
 * Draws the shell's overlays into a picture and reads single pixels back to pin where shapes end
 * and what colour they have. The picture gets a flat colour first, so a pixel that still holds it
 * was not drawn on. Many probes come in pairs, one on the last pixel of a shape and one just past
 * it. Colours are 0xRRGGBB and must match exactly, except where the translucent dimming rounds.
 */
#include "app/win32/shell_overlays.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "app/win32/gdi_picture.h"

namespace tvn::app {
namespace {

using test_support::Picture;

constexpr std::uint32_t kWhite = 0xFFFFFF;

// RGB() keeps red in the lowest byte, the reverse of the 0xRRGGBB values used here, so the
// channels are split out first. FillRect leaves out the right and bottom edges, so a rectangle
// ending at width and height covers the whole picture.
void fill(const Picture& picture, int width, int height, std::uint32_t colour) {
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(RGB(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF));
    FillRect(picture.context(), &all, brush);
    DeleteObject(brush);
}

// Each channel within one step of the expected value (the translucent fill rounds).
bool closeTo(std::uint32_t actual, std::uint32_t expected) {
    // Channel by channel, 0x505050 passes against 0x4F4F4F and 0x515151 does not.
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 1) {
            return false;
        }
    }
    return true;
}

GameMenuModel threeRowMenu() {
    GameMenuModel menu;
    menu.reset(DisplaySettings{});
    menu.open(false, 0, CloseConfirmationKind::PlainQuestion);
    return menu;
}

// At 960 x 720 the three-row menu's panel is 672 x 341 at (144, 189) and its selected bar runs
// from (163, 262) to (797, 302).
TEST(ShellOverlays, TheMenuDimsThePictureAndDrawsItsPanel) {
    Picture picture(960, 720);
    fill(picture, 960, 720, kWhite);
    ShellOverlays overlays;
    overlays.drawGameMenu(picture.context(), 960, 720, threeRowMenu(), L"");
    // White under black at alpha 176 keeps 79 of 255.
    EXPECT_TRUE(closeTo(picture.at(5, 5), 0x4F4F4F)) << std::hex << picture.at(5, 5);
    EXPECT_TRUE(closeTo(picture.at(950, 710), 0x4F4F4F));
    // Right and bottom ends are exclusive: 144 + 672 = 816 makes 815 the last frame column, and
    // 189 + 341 = 530 makes 529 the last frame row.
    EXPECT_EQ(picture.at(144, 400), 0x4E6782u) << "the frame, left edge";
    EXPECT_EQ(picture.at(815, 400), 0x4E6782u) << "the frame, right edge";
    EXPECT_EQ(picture.at(500, 189), 0x4E6782u) << "the frame, top edge";
    EXPECT_EQ(picture.at(500, 529), 0x4E6782u) << "the frame, bottom edge";
    EXPECT_TRUE(closeTo(picture.at(500, 530), 0x4F4F4F)) << "below the panel";
    EXPECT_EQ(picture.at(800, 500), 0x131923u) << "the panel's fill";
    EXPECT_EQ(picture.at(780, 280), 0x23415Bu) << "the selected row's bar";
    EXPECT_EQ(picture.at(780, 261), 0x131923u) << "above the bar";
    EXPECT_EQ(picture.at(797, 280), 0x131923u) << "right of the bar";
}

TEST(ShellOverlays, AClosedMenuDrawsNothing) {
    Picture picture(320, 240);
    fill(picture, 320, 240, kWhite);
    ShellOverlays overlays;
    GameMenuModel menu;
    menu.reset(DisplaySettings{});
    // The status text is not empty, so it is the closed menu that has to hold back the drawing.
    overlays.drawGameMenu(picture.context(), 320, 240, menu, L"status");
    EXPECT_EQ(picture.at(5, 5), kWhite);
    EXPECT_EQ(picture.at(160, 120), kWhite);
}

// At 1280 x 720 the notice box is 760 wide from x = 260, from y = 8 down to its text + 32.
TEST(ShellOverlays, TheNoticeBoxTakesItsFrameColourFromTheWarning) {
    Picture picture(1280, 720);
    ShellOverlays overlays;
    fill(picture, 1280, 720, kWhite);
    overlays.drawNotice(picture.context(), 1280, 720, L"New best", false);
    EXPECT_EQ(picture.at(260, 8), 0x53A8B9u);
    EXPECT_EQ(picture.at(1019, 30), 0x53A8B9u);
    EXPECT_EQ(picture.at(1010, 15), 0x131923u);
    EXPECT_EQ(picture.at(1020, 30), kWhite);
    EXPECT_EQ(picture.at(259, 30), kWhite);
    EXPECT_EQ(picture.at(600, 7), kWhite);

    fill(picture, 1280, 720, kWhite);
    overlays.drawNotice(picture.context(), 1280, 720, L"Not saved", true);
    EXPECT_EQ(picture.at(260, 8), 0xD69153u);

    // Without repainting, the frame pixel of the previous notice would still stand at (260, 8).
    fill(picture, 1280, 720, kWhite);
    overlays.drawNotice(picture.context(), 1280, 720, L"", true);
    EXPECT_EQ(picture.at(260, 8), kWhite) << "no text, no box";
}

TEST(ShellOverlays, TheFrameRateLineIsWrittenInTheTopLeftCorner) {
    Picture picture(960, 720);
    fill(picture, 960, 720, 0);
    ShellOverlays overlays;
    overlays.drawFrameRateLine(picture.context(), 960, 720, 59.9);
    int lit = 0;
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 960; ++x) {
            if (picture.at(x, y) != 0) {
                EXPECT_GE(x, 14);
                EXPECT_GE(y, 14);
                EXPECT_LT(x, 200);
                EXPECT_LT(y, 40);
                ++lit;
            }
        }
    }
    // The bounds above are checked only for lit pixels and would pass on an empty picture; the
    // count rules that out.
    EXPECT_GT(lit, 20) << "the text is drawn";
}

}  // namespace
}  // namespace tvn::app
