#include "render/layers/widescreen_cage_blend.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"
#include "render/cockpit/cockpit_layers.h"
#include "render/layer_test_assets.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using layer_test::canvasOf;
using layer_test::colourOf;
using layer_test::testAssets;

const WidescreenFrame& frameOf(const PresentationAssets& assets, std::uint32_t width) {
    return width == 432 ? assets.wideFrame(PresentationView::Widescreen)
                        : assets.wideFrame(PresentationView::Ultrawide);
}

// Colours that differ in every channel from pixel to pixel.
std::uint32_t scrambled(std::uint32_t i) {
    return (i * 2654435761u) & 0xFFFFFF;
}

// The plan's one pass against the three steps it replaces, on every pixel of a wide canvas: the
// 3D canvas of varied colours, the foreground opaque on a scattered half of its pixels and
// transparent elsewhere.
void expectPlanBlendsAsTheThreeSteps(const PresentationAssets& assets, std::uint32_t width) {
    const std::size_t pixels = std::size_t{width} * 200;
    PresentationCanvas canvas(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        canvas[i] = scrambled(static_cast<std::uint32_t>(i) + 7);
    }
    PresentationCanvas foreground = canvasOf(64000, kTransparentPixel);
    for (std::uint32_t i = 0; i < 64000; ++i) {
        if ((scrambled(i) >> 3) % 2 == 0) {
            foreground[i] = scrambled(i * 3 + 1);
        }
    }

    PresentationCanvas expected = canvas;
    PresentationCanvas wide = canvasOf(pixels, kTransparentPixel);
    fillWidescreenFrame(assets, wide);
    compositeCentredForeground(foreground, wide);
    blendTranslucentCage(assets, wide, expected, false);

    WidescreenCagePlan plan;
    ASSERT_FALSE(plan.matches(frameOf(assets, width), assets.palette, pixels));
    plan.rebuild(frameOf(assets, width), assets.palette, pixels);
    ASSERT_TRUE(plan.matches(frameOf(assets, width), assets.palette, pixels));
    plan.blend(foreground, canvas);
    for (std::size_t i = 0; i < pixels; ++i) {
        ASSERT_EQ(canvas[i], expected[i])
            << "width " << width << " pixel " << i % width << "," << i / width;
    }
    EXPECT_EQ(foreground, canvasOf(64000, kTransparentPixel)) << "the foreground is left clear";
}

// The race's frames: every alpha band of the cage, the side frame's columns and the frame's own
// pixels lie under some of the foreground's pixels.
TEST(WidescreenCagePlan, BlendsAsTheFrameTheCentredForegroundAndTheCageDo) {
    const PresentationAssets assets = testAssets();
    for (const std::uint32_t width : {432u, 864u}) {
        expectPlanBlendsAsTheThreeSteps(assets, width);
    }
}

// A frame of stretches of every length from 1 to 40, with and without frame pixels and of
// the opaque interior indices and others in turn, shifted from row to row: the plan lays each
// stretch of the centre its own way or, when it is short, its neighbour's, and splits the
// margins' blended runs where their alpha changes.
TEST(WidescreenCagePlan, StretchesOfEveryLengthBlendAsTheThreeStepsDo) {
    PresentationAssets assets = testAssets();
    for (const std::uint32_t width : {432u, 864u}) {
        WidescreenFrame& frame = width == 432 ? assets.wideFrame(PresentationView::Widescreen)
                                              : assets.wideFrame(PresentationView::Ultrawide);
        for (std::uint32_t y = 0; y < 200; ++y) {
            std::uint32_t x = 0;
            for (std::uint32_t stretch = 0; x < width; ++stretch) {
                const std::uint32_t length = 1 + (stretch * 7 + y) % 40;
                const std::uint8_t index = stretch % 2 == 0 ? 255
                                           : stretch % 4 == 1
                                               ? static_cast<std::uint8_t>(7 + stretch / 4 % 2)
                                               : static_cast<std::uint8_t>(1 + (stretch + y) % 6);
                for (std::uint32_t k = 0; k < length && x < width; ++k, ++x) {
                    frame.indices[std::size_t{y} * width + x] = index;
                }
            }
        }
        expectPlanBlendsAsTheThreeSteps(assets, width);
    }
}

// Worked by hand on the 432-wide canvas (margin 56) over black: a foreground pixel on row 0 in
// the centre is 20 of 80 opaque, (20 x 0xFF + 40) / 80 = 64, (20 x 0x80 + 40) / 80 = 32,
// (20 x 0x40 + 40) / 80 = 16; the frame's interior index 7 in the margin on row 150 is opaque;
// the margin above the brace on row 0 has no frame pixel and keeps the canvas.
TEST(WidescreenCagePlan, HandWorkedPixels) {
    const PresentationAssets assets = testAssets();
    PresentationCanvas foreground = canvasOf(64000, kTransparentPixel);
    foreground[0 * 320 + 144] = 0xFF8040;
    PresentationCanvas canvas = canvasOf(432 * 200, 0);
    WidescreenCagePlan plan;
    plan.rebuild(assets.wideFrame(PresentationView::Widescreen), assets.palette, canvas.size());
    plan.blend(foreground, canvas);
    EXPECT_EQ(canvas[0 * 432 + 200], 0x402010u);
    ASSERT_EQ(assets.wideFrame(PresentationView::Widescreen).indices[150 * 432 + 10], 7);
    EXPECT_EQ(canvas[150 * 432 + 10], colourOf(7));
    ASSERT_EQ(assets.wideFrame(PresentationView::Widescreen).indices[0 * 432 + 10], 255);
    EXPECT_EQ(canvas[0 * 432 + 10], 0u);
}

TEST(WidescreenCagePlan, MatchesOnlyItsFramePaletteAndSizeAndRefusesOtherCanvases) {
    const PresentationAssets assets = testAssets();
    WidescreenCagePlan plan;
    plan.rebuild(assets.wideFrame(PresentationView::Ultrawide), assets.palette, 864 * 200);
    EXPECT_TRUE(
        plan.matches(assets.wideFrame(PresentationView::Ultrawide), assets.palette, 864 * 200));
    EXPECT_FALSE(
        plan.matches(assets.wideFrame(PresentationView::Widescreen), assets.palette, 432 * 200));
    PaletteColours palette = assets.palette;
    palette[15] ^= 1;
    EXPECT_FALSE(plan.matches(assets.wideFrame(PresentationView::Ultrawide), palette, 864 * 200))
        << "another palette";
    WidescreenFrame frame = assets.wideFrame(PresentationView::Ultrawide);
    frame.indices[12345] ^= 1;
    EXPECT_FALSE(plan.matches(frame, assets.palette, 864 * 200)) << "another frame";
    // Without the frame only the palette and the canvas's size are compared.
    EXPECT_TRUE(plan.matchesPalette(assets.palette, 864 * 200));
    EXPECT_FALSE(plan.matchesPalette(palette, 864 * 200)) << "another palette";
    EXPECT_FALSE(plan.matchesPalette(assets.palette, 432 * 200)) << "another canvas";

    EXPECT_EQ(invalidArgumentOf([&] {
                  plan.rebuild(assets.wideFrame(PresentationView::Widescreen), assets.palette,
                               864 * 200);
              }),
              "Invalid widescreen frame canvas");
    EXPECT_TRUE(
        plan.matches(assets.wideFrame(PresentationView::Ultrawide), assets.palette, 864 * 200))
        << "a refused rebuild keeps the plan it had";
    EXPECT_EQ(invalidArgumentOf([&] {
                  plan.rebuild(assets.wideFrame(PresentationView::Widescreen), assets.palette,
                               64000);
              }),
              "Invalid widescreen frame canvas");

    plan.rebuild(assets.wideFrame(PresentationView::Widescreen), assets.palette, 432 * 200);
    PresentationCanvas foreground = canvasOf(64000, kTransparentPixel);
    PresentationCanvas ultra = canvasOf(864 * 200, 0);
    EXPECT_EQ(invalidArgumentOf([&] { plan.blend(foreground, ultra); }),
              "Invalid translucent cage canvas");
    PresentationCanvas wide = canvasOf(432 * 200, 0);
    EXPECT_EQ(invalidArgumentOf([&] { plan.blend(wide, wide); }),
              "Invalid translucent cage canvas");
}

}  // namespace
}  // namespace tvn
