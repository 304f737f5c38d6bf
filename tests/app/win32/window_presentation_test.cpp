#include "app/win32/window_presentation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "app/win32/back_buffer.h"
#include "app/win32/gdi_picture.h"

namespace tvn::app {
namespace {

using test_support::Picture;

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;

// Each column of a canvas coloured by its index: column 0 red, the last blue, the rest green,
// and column 2 and the third from the end white, to see where the clip cuts.
std::vector<std::uint32_t> markedCanvas(int width) {
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(width) * 200, kGreen);
    for (int y = 0; y < 200; ++y) {
        canvas[y * width] = kRed;
        canvas[y * width + width - 1] = kBlue;
        canvas[y * width + 2] = 0xFFFFFF;
        canvas[y * width + width - 3] = 0xFFFFFF;
    }
    return canvas;
}

TEST(WindowPresentation, AnOriginalCanvasIsScaledByWholeFactorsBetweenBlackBorders) {
    Picture picture(1280, 720);
    WindowPresentation presentation;
    DisplaySettings settings;  // Integer, Auto: factor 3 at (160, 0, 960, 720)
    presentation.drawCanvas(picture.context(), 1280, 720, markedCanvas(320), settings);
    EXPECT_EQ(picture.at(159, 300), 0u);
    EXPECT_EQ(picture.at(160, 300), kRed);
    EXPECT_EQ(picture.at(162, 300), kRed);
    EXPECT_EQ(picture.at(163, 300), kGreen);
    EXPECT_EQ(picture.at(1119, 300), kBlue);
    EXPECT_EQ(picture.at(1120, 300), 0u);
}

TEST(WindowPresentation, AWideCanvasIsWidenedSoTheClipCutsItsOuterColumns) {
    Picture picture(1280, 720);
    WindowPresentation presentation;
    DisplaySettings settings;
    settings.aspect = AspectMode::Widescreen;
    // Placed at (0, 0, 1280, 720), drawn 1296 wide from x = -8: three client pixels per canvas
    // column, so client x 0 (drawn x 8) shows the last third of column 2 and x 1279 (drawn x
    // 1287) the first third of column 429; columns 0, 1, 430 and 431 are cut off.
    presentation.drawCanvas(picture.context(), 1280, 720, markedCanvas(432), settings);
    EXPECT_EQ(picture.at(0, 360), 0xFFFFFFu);
    EXPECT_EQ(picture.at(1, 360), kGreen);
    EXPECT_EQ(picture.at(1278, 360), kGreen);
    EXPECT_EQ(picture.at(1279, 360), 0xFFFFFFu);
}

TEST(WindowPresentation, BilinearFilteringBlendsOnlyOutsideIntegerScaling) {
    // Left half red, right half blue: the seam shows the blend only with Fit.
    std::vector<std::uint32_t> canvas(320 * 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            canvas[y * 320 + x] = x < 160 ? kRed : kBlue;
        }
    }
    Picture picture(640, 480);
    WindowPresentation presentation;
    DisplaySettings settings;
    settings.filtering = FilteringMode::Bilinear;
    presentation.drawCanvas(picture.context(), 640, 480, canvas, settings);
    EXPECT_EQ(picture.at(319, 240), kRed);  // Integer: nearest neighbour

    settings.scaling = ScalingMode::Fit;
    presentation.drawCanvas(picture.context(), 640, 480, canvas, settings);
    // 320 -> 640 columns: 319 takes a quarter of blue, 320 three quarters.
    EXPECT_EQ(picture.at(319, 240), 0xBF003Fu);
    EXPECT_EQ(picture.at(320, 240), 0x3F00BFu);
}

TEST(WindowPresentation, RefusesACanvasOfAnotherSize) {
    Picture picture(64, 64);
    WindowPresentation presentation;
    const std::vector<std::uint32_t> canvas(320 * 199);
    EXPECT_THROW(presentation.drawCanvas(picture.context(), 64, 64, canvas, DisplaySettings{}),
                 std::invalid_argument);
}

TEST(BackBuffer, IsKeptForTheSameSizeAndRemadeForAnother) {
    Picture window(8, 8);
    HDC screen = window.context();
    BackBuffer buffer;
    HDC first = buffer.ensure(screen, 100, 80);
    EXPECT_EQ(buffer.ensure(screen, 100, 80), first);
    HDC resized = buffer.ensure(screen, 120, 80);
    EXPECT_NE(resized, nullptr);
    EXPECT_THROW(buffer.ensure(screen, 0, 80), std::invalid_argument);
    buffer.release();
    EXPECT_NE(buffer.ensure(screen, 120, 80), nullptr);
}

}  // namespace
}  // namespace tvn::app
