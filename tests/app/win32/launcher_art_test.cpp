#include "app/win32/launcher_art.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "app/win32/gdi_picture.h"

namespace tvn::app {
namespace {

using test_support::Picture;

constexpr std::uint32_t kBackground = 0x10151C;

void fillBackground(Picture& picture, int width, int height) {
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(RGB(16, 21, 28));
    FillRect(picture.context(), &all, brush);
    DeleteObject(brush);
}

bool nearBackground(std::uint32_t colour) {
    const int channels[3][2] = {{static_cast<int>(colour >> 16) & 0xFF, 16},
                                {static_cast<int>(colour >> 8) & 0xFF, 21},
                                {static_cast<int>(colour) & 0xFF, 28}};
    for (const auto& channel : channels) {
        if (std::abs(channel[0] - channel[1]) > 2) {
            return false;
        }
    }
    return true;
}

// At 960 x 720 the picture goes to (774, 10, 152, 102) in the 122-pixel header.
TEST(LauncherArt, ThePictureShowsFaintlyAtTheHeadersRightAndFadesOutTowardsTheBands) {
    const LauncherArt art;  // the test program carries the picture as the game does
    ASSERT_TRUE(art.hasPicture());
    Picture picture(960, 720);
    fillBackground(picture, 960, 720);
    art.drawHeader(picture.context(), launcherLayout(960, 720, 720.0 / 856.0, false));
    // The sky near the picture's top shows through, faint: brighter than the background but
    // not by much.
    const std::uint32_t sky = picture.at(850, 14);
    EXPECT_NE(sky, kBackground);
    EXPECT_LT(sky & 0xFF, 0x40u) << std::hex << sky;
    // Left of the picture the cover lies on the background: unchanged.
    EXPECT_EQ(picture.at(400, 14), kBackground);
    EXPECT_EQ(picture.at(773, 60), kBackground);
    // The header's last row is all but opaque background; below it nothing is drawn.
    EXPECT_TRUE(nearBackground(picture.at(850, 121))) << std::hex << picture.at(850, 121);
    EXPECT_EQ(picture.at(850, 122), kBackground);
    EXPECT_EQ(picture.at(850, 300), kBackground);
}

TEST(LauncherArt, AModuleWithoutThePictureLeavesTheHeaderAsItWas) {
    const LauncherArt art(GetModuleHandleW(L"kernel32.dll"));
    EXPECT_FALSE(art.hasPicture());
    Picture picture(960, 720);
    fillBackground(picture, 960, 720);
    art.drawHeader(picture.context(), launcherLayout(960, 720, 720.0 / 856.0, false));
    EXPECT_EQ(picture.at(850, 14), kBackground);
}

}  // namespace
}  // namespace tvn::app
