#include "render/cockpit/cockpit_layers.h"

#include <gtest/gtest.h>

#include <set>

#include "fixtures/thrown_message.h"
#include "render/cockpit/cockpit_picture.h"
#include "render/layer_test_assets.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using layer_test::canvasOf;
using layer_test::colourOf;
using layer_test::solidObject;
using layer_test::testAssets;
using layer_test::testObjects;

constexpr std::uint32_t kBlank = 0xABCDEF;

// The indices of the palette colours in a canvas region, for reading which object drew where.
std::uint32_t indexAt(const PresentationCanvas& canvas, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t pixel = canvas[y * 320 + x];
    return pixel == kBlank ? 99 : pixel / 0x111111u;
}

TEST(SoftwareObject, PaintsClearMaskPixelsAndClipsRightAndBelow) {
    PresentationAssets assets = testAssets();
    assets.objects[3] = solidObject(2, 4, 6, 20);  // column 20 (the second word's 4th) clear
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    drawSoftwareObject(assets, 3, {310, 197, 2, 4}, canvas);
    // x 310..319 of rows 197..199: the first ten columns, three rows.
    std::set<std::pair<std::uint32_t, std::uint32_t>> painted;
    for (std::uint32_t i = 0; i < 64000; ++i) {
        if (canvas[i] != kBlank) {
            EXPECT_EQ(canvas[i], colourOf(6));
            painted.insert({i % 320, i / 320});
        }
    }
    EXPECT_EQ(painted.size(), 30u);
    EXPECT_EQ(painted.count({310, 197}), 1u);
    EXPECT_EQ(painted.count({319, 199}), 1u);
    // The clear column keeps the canvas.
    PresentationCanvas second = canvasOf(64000, kBlank);
    drawSoftwareObject(assets, 3, {0, 0, 2, 1}, second);
    EXPECT_EQ(second[19], colourOf(6));
    EXPECT_EQ(second[20], kBlank);
    EXPECT_EQ(second[21], colourOf(6));
}

// One word of each plane, worked by hand so that pixel b of the word indexes colour b: plane p
// holds bit 15 - b where bit p of b is set (0x5555, 0x3333, 0x0F0F, 0x00FF). The mask 0x8401
// keeps the canvas under pixels 0, 5 and 15, their plane bits cleared (0x5154, 0x3332, 0x0B0E,
// 0x00FE). The word stands whole inside the canvas and across its right edge.
TEST(SoftwareObject, EachPixelTakesTheColourItsFourPlanesIndex) {
    PresentationAssets assets = testAssets();
    SoftwareObject ramp = solidObject(1, 1, 0);
    ramp.words = {0x8401, 0x5154, 0x3332, 0x0B0E, 0x00FE};
    assets.objects[3] = ramp;
    for (const std::uint32_t left : {0u, 37u, 311u}) {
        PresentationCanvas canvas = canvasOf(64000, kBlank);
        drawSoftwareObject(assets, 3, {static_cast<std::uint16_t>(left), 2, 1, 1}, canvas);
        for (std::uint32_t b = 0; b < 16; ++b) {
            if (left + b >= 320) {
                continue;
            }
            const bool masked = b == 0 || b == 5 || b == 15;
            EXPECT_EQ(canvas[2 * 320 + left + b], masked ? kBlank : assets.palette[b])
                << "pixel " << b << " of the word at " << left;
        }
    }
}

TEST(SoftwareObject, RefusesPreservedPixelsWithPlanesOnlyOnTheCanvas) {
    PresentationAssets assets = testAssets();
    SoftwareObject bad = solidObject(1, 1, 5);
    bad.words[0] = 0x0001;  // the last pixel's mask set over planes 0 and 2
    assets.objects[7] = bad;
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    EXPECT_EQ(invalidArgumentOf([&] {
                  drawSoftwareObject(assets, 7, {0, 0, 1, 1}, canvas);
              }),
              "Preserved object pixel has nonzero source planes");
    EXPECT_EQ(canvas[14], colourOf(5)) << "what was drawn before stays";
    // Placed so that the bad pixel falls off the canvas, it is skipped before the test.
    EXPECT_EQ(invalidArgumentOf([&] {
                  drawSoftwareObject(assets, 7, {305, 0, 1, 1}, canvas);
              }),
              "");
}

TEST(SoftwareObject, RefusesPlacementsAndCanvasesThatDoNotFit) {
    const PresentationAssets assets = testAssets();
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    const char* exceeds = "Object placement exceeds immutable source image";
    EXPECT_EQ(invalidArgumentOf([&] {
                  drawSoftwareObject(assets, 1, {0, 0, 2, 4}, canvas);
              }),
              exceeds);
    EXPECT_EQ(invalidArgumentOf([&] {
                  drawSoftwareObject(assets, 1, {0, 0, 1, 5}, canvas);
              }),
              exceeds);
    EXPECT_EQ(invalidArgumentOf([&] { drawSoftwareObject(assets, 1, {0, 0, 1, 3}, canvas); }), "");
    PresentationCanvas small = canvasOf(63999, kBlank);
    EXPECT_EQ(invalidArgumentOf([&] {
                  drawSoftwareObject(assets, 1, {0, 0, 1, 4}, small);
              }),
              "Expected320x200 replay canvas");
    EXPECT_THROW(drawSoftwareObject(assets, 52, {0, 0, 1, 4}, canvas), std::out_of_range);
}

struct WheelFrameCase {
    const char* name;
    std::uint8_t rotation, flameOn, flame;
    std::vector<std::uint32_t> objects;  // drawn, besides the pieces 10, 11, 12
};

class WheelsAndFlames : public testing::TestWithParam<WheelFrameCase> {};

TEST_P(WheelsAndFlames, DrawTheObjectsOfTheirFrames) {
    const WheelFrameCase& c = GetParam();
    const PresentationAssets assets = testAssets();
    SoftwareObjectFrame objects = testObjects();
    objects.wheelRotationFrame = c.rotation;
    objects.flameOn = c.flameOn;
    objects.flameFrame = c.flame;
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    drawCockpitWheelsAndFlames(assets, objects, canvas, false, false);
    std::set<std::uint32_t> expected(c.objects.begin(), c.objects.end());
    expected.insert({10, 11, 12});
    for (std::uint32_t k = 0; k < 52; ++k) {
        const ObjectPlacement& at = objects.placements[k];
        const bool drawn = indexAt(canvas, at.x, at.y) == (k == 50 ? 9 : k % 15 + 1);
        // Objects share places (k and k + 18): only those of the expected set may show.
        if (expected.count(k) != 0) {
            EXPECT_TRUE(drawn) << "object " << k;
        }
    }
    for (std::uint32_t k = 0; k < 52; ++k) {
        if (expected.count(k) == 0 && k != 13 && k != 14) {
            const ObjectPlacement& at = objects.placements[k];
            const std::uint32_t shown = indexAt(canvas, at.x, at.y);
            bool explained = shown == 99;
            for (const std::uint32_t e : expected) {
                explained = explained ||
                            (objects.placements[e].x == at.x && objects.placements[e].y == at.y);
            }
            EXPECT_TRUE(explained) << "object " << k << " was drawn";
        }
    }
    EXPECT_EQ(canvas[32], kBlank) << "no damage strip without the body";
}

INSTANTIATE_TEST_SUITE_P(Frames, WheelsAndFlames,
                         testing::Values(WheelFrameCase{"Rotation0", 0, 0, 0, {0, 5}},
                                         WheelFrameCase{"Rotation1", 1, 0, 2, {1, 4}},
                                         WheelFrameCase{"Rotation2FlameOff", 2, 0, 1, {2, 3}},
                                         WheelFrameCase{"Flame0", 0, 1, 0, {0, 5, 6, 8}},
                                         WheelFrameCase{"Flame1", 0, 1, 1, {0, 5, 7, 9}},
                                         WheelFrameCase{"Flame2", 0, 1, 2, {0, 5, 49, 50}}),
                         [](const testing::TestParamInfo<WheelFrameCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(WheelsAndFlames, RefuseFramesAboveTwo) {
    const PresentationAssets assets = testAssets();
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    SoftwareObjectFrame objects = testObjects();
    objects.wheelRotationFrame = 3;
    EXPECT_EQ(invalidArgumentOf(
                  [&] { drawCockpitWheelsAndFlames(assets, objects, canvas, false, true); }),
              "Wheel rotation frame outside original0..2 range");
    objects.wheelRotationFrame = 0;
    objects.flameOn = 1;
    objects.flameFrame = 3;
    EXPECT_EQ(invalidArgumentOf(
                  [&] { drawCockpitWheelsAndFlames(assets, objects, canvas, false, true); }),
              "Flame frame outside original0..2 range");
    objects.flameOn = 0;  // off: the frame is not looked at
    EXPECT_EQ(invalidArgumentOf(
                  [&] { drawCockpitWheelsAndFlames(assets, objects, canvas, false, true); }),
              "");
}

TEST(CockpitBody, DrawsItsObjectsAndTheDamageStripThroughTheMask) {
    const PresentationAssets assets = testAssets();
    const SoftwareObjectFrame objects = testObjects();
    PresentationCanvas plain = canvasOf(64000, kBlank);
    drawCockpitBody(assets, objects, plain, false);
    EXPECT_EQ(indexAt(plain, objects.placements[13].x, objects.placements[13].y), 14u);
    EXPECT_EQ(indexAt(plain, objects.placements[14].x, objects.placements[14].y), 15u);
    // The strip: pixel (32 + x, y) of strip index (x + y) mod 16.
    EXPECT_EQ(indexAt(plain, 32, 0), 0u);
    EXPECT_EQ(indexAt(plain, 40, 3), 11u);
    EXPECT_EQ(indexAt(plain, 287, 7), (255u + 7) % 16);
    EXPECT_EQ(plain[31], kBlank);
    EXPECT_EQ(plain[288], kBlank);
    // Through the mask the strip leaves the exterior (rows 0..7 outside x 100..220) alone.
    PresentationCanvas masked = canvasOf(64000, kBlank);
    drawCockpitBody(assets, objects, masked, true);
    EXPECT_EQ(masked[3 * 320 + 40], kBlank);
    EXPECT_EQ(indexAt(masked, 150, 3), (118u + 3) % 16);
    PresentationAssets noMask = assets;
    noMask.exteriorMask.clear();
    EXPECT_EQ(invalidArgumentOf([&] { drawCockpitBody(noMask, objects, masked, true); }),
              "Invalid cockpit exterior mask");
}

TEST(OriginalBackground, IsTheCockpitPictureThroughThePalette) {
    const PresentationAssets assets = testAssets();
    PresentationCanvas canvas;
    drawOriginalBackground(assets, canvas);
    ASSERT_EQ(canvas.size(), 64000u);
    EXPECT_EQ(canvas[0], colourOf(0));
    EXPECT_EQ(canvas[100 * 320 + 100], colourOf(2));
    EXPECT_EQ(canvas[90 * 320 + 5], colourOf(12));
    PresentationAssets broken = assets;
    broken.cockpit.height = 199;
    EXPECT_EQ(invalidArgumentOf([&] { drawOriginalBackground(broken, canvas); }),
              "Original background dimensions are invalid");
}

TEST(CockpitExterior, PaintsTheCockpitOutsideTheWindowWhereItIsNotExterior) {
    const PresentationAssets assets = testAssets();
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    compositeCockpitExterior(assets, canvas);
    EXPECT_EQ(canvas[0], kBlank) << "exterior";
    EXPECT_EQ(canvas[100 * 320 + 100], kBlank) << "inside the 3D window";
    EXPECT_EQ(canvas[150 * 320 + 100], colourOf(2)) << "below the window";
    EXPECT_EQ(canvas[70 * 320 + 10], colourOf(2)) << "the side below the exterior";
    EXPECT_EQ(canvas[3 * 320 + 150], colourOf(2)) << "the roof";
}

TEST(WideLayers, FrameCentreAndCage) {
    const PresentationAssets assets = testAssets();
    PresentationCanvas wide = canvasOf(432 * 200, kBlank);
    fillWidescreenFrame(assets, wide);
    // The frame's centre copy: picture (150, 150) at 56 + 150; the window stays empty.
    EXPECT_EQ(wide[150 * 432 + 206], colourOf(2));
    EXPECT_EQ(wide[100 * 432 + 206], kBlank);
    EXPECT_EQ(invalidArgumentOf([&] {
                  PresentationCanvas odd = canvasOf(640 * 200, 0);
                  fillWidescreenFrame(assets, odd);
              }),
              "Invalid widescreen frame canvas");

    PresentationCanvas layer = canvasOf(64000, kTransparentPixel);
    layer[0] = 0x123456;
    layer[199 * 320 + 319] = 0x654321;
    PresentationCanvas ultra = canvasOf(864 * 200, kBlank);
    compositeCentredForeground(layer, ultra);
    EXPECT_EQ(ultra[272], 0x123456u);
    EXPECT_EQ(ultra[199 * 864 + 272 + 319], 0x654321u);
    EXPECT_EQ(ultra[273], kBlank) << "transparent pixels are skipped";
    EXPECT_EQ(invalidArgumentOf([&] { compositeCentredForeground(layer, layer); }),
              "Invalid centred foreground canvas");
}

TEST(TranslucentCage, BlendsByRowAndSideFrameAlpha) {
    const PresentationAssets assets = testAssets();
    PresentationCanvas layer = canvasOf(432 * 200, kTransparentPixel);
    PresentationCanvas canvas = canvasOf(432 * 200, 0x000000);
    // A cage pixel on row 0 in the centre (frame empty there): alpha 20 of 80.
    layer[0 * 432 + 200] = 0xFF8040;
    // Row 90, alpha (1080 - 950) / 20 x 5 + 20 = 50.
    layer[90 * 432 + 200] = 0xFF8040;
    // Row 150: opaque.
    layer[150 * 432 + 200] = 0xFF8040;
    // A side-frame pixel in the left margin on row 150 (frame index 6 there, not 7/8): min(80, 52).
    layer[150 * 432 + 10] = 0xFF8040;
    blendTranslucentCage(assets, layer, canvas, false);
    // (20 x 0xFF + 60 x 0 + 40) / 80 = 64, (20 x 0x80 + 40) / 80 = 32, (20 x 0x40 + 40) / 80 = 16.
    EXPECT_EQ(canvas[0 * 432 + 200], 0x402010u);
    EXPECT_EQ(canvas[90 * 432 + 200], blendColour(0xFF8040, 0, 50, 80));
    EXPECT_EQ(canvas[150 * 432 + 200], 0xFF8040u);
    EXPECT_EQ(assets.wideFrame(PresentationView::Widescreen).indices[150 * 432 + 10], 7)
        << "the margin interior follows the row rule";
    EXPECT_EQ(canvas[150 * 432 + 10], 0xFF8040u);
    EXPECT_EQ(canvas[1], 0u) << "transparent layer pixels leave the canvas";
}

TEST(TranslucentCage, PacksPairsInPaletteModeWhereNotOpaque) {
    const PresentationAssets assets = testAssets();
    PresentationCanvas layer = canvasOf(432 * 200, kTransparentPixel);
    PresentationCanvas canvas = canvasOf(432 * 200, 3);
    layer[0 * 432 + 200] = 5;
    layer[150 * 432 + 200] = 5;
    // The frame's pattern column next to the brace: frame index 10 or 6, not 7/8, on row 90 in
    // the margin (side alpha 52): a side-frame pair.
    const std::uint32_t x = 20;
    ASSERT_NE(assets.wideFrame(PresentationView::Widescreen).indices[90 * 432 + x], 7);
    ASSERT_NE(assets.wideFrame(PresentationView::Widescreen).indices[90 * 432 + x], 255);
    layer[90 * 432 + x] = 5;
    blendTranslucentCage(assets, layer, canvas, true);
    EXPECT_EQ(canvas[0 * 432 + 200], 256u + 3 + 16 * 5);
    EXPECT_EQ(canvas[150 * 432 + 200], 5u) << "opaque: the plain index";
    EXPECT_EQ(canvas[90 * 432 + x], 512u + 3 + 16 * 5);
    layer[1] = 16;
    EXPECT_EQ(invalidArgumentOf([&] { blendTranslucentCage(assets, layer, canvas, true); }),
              "Upper cage capture requires original palette indices");
    EXPECT_EQ(invalidArgumentOf([&] {
                  PresentationCanvas small = canvasOf(64000, 0);
                  blendTranslucentCage(assets, small, small, true);
              }),
              "Invalid translucent cage canvas");
}

TEST(BlendRules, CageAndSideFrameAlphas) {
    EXPECT_EQ(cageAlpha(0), 20u);
    EXPECT_EQ(cageAlpha(80), 20u);
    EXPECT_EQ(cageAlpha(81), 25u);
    EXPECT_EQ(cageAlpha(90), 50u);
    EXPECT_EQ(cageAlpha(99), 75u);
    EXPECT_EQ(cageAlpha(100), 80u);
    EXPECT_EQ(sideFrameAlpha(0, 432), 52u);
    EXPECT_EQ(sideFrameAlpha(56, 432), 52u);
    EXPECT_EQ(sideFrameAlpha(57, 432), 54u);
    EXPECT_EQ(sideFrameAlpha(70, 432), 80u);
    EXPECT_EQ(sideFrameAlpha(431, 432), 52u);
    EXPECT_EQ(sideFrameAlpha(272 + 14, 864), 80u);
    // Per channel: (20 x 0x50 + 60 x 0x30 + 40) / 80 = 4,520 / 80 = 56.
    EXPECT_EQ(blendColour(0x505050, 0x303030, 20, 80), 0x383838u);
}

// The panel's 32 rows from their indices, two pixels a lookup: every pair of indices side by
// side, the high bits of each index set and ignored (0x3B shows colour 11), and the rows above
// the panel left as they were.
TEST(PanelRows, PaintEveryPairOfIndicesThroughThePalette) {
    PaletteColours palette{};
    for (std::uint32_t i = 0; i < 16; ++i) {
        palette[i] = 0x100000u + i * 0x000102u;
    }
    PanelRows rows{};
    for (std::size_t i = 0; i < rows.size(); i += 2) {
        const std::size_t pair = (i / 2) % 256;
        rows[i] = static_cast<std::uint8_t>((pair % 16) | (i % 6 == 0 ? 0x30 : 0));
        rows[i + 1] = static_cast<std::uint8_t>((pair / 16) | (i % 10 == 0 ? 0xF0 : 0));
    }
    PresentationCanvas canvas(64000, kBlank);
    paintPanelRows(rows, palette, canvas);
    for (std::size_t at = 0; at < 168 * 320; ++at) {
        ASSERT_EQ(canvas[at], kBlank) << "pixel " << at << " above the panel";
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t pair = (i / 2) % 256;
        const std::uint32_t index = static_cast<std::uint32_t>(i % 2 == 0 ? pair % 16 : pair / 16);
        ASSERT_EQ(canvas[168 * 320 + i], 0x100000u + index * 0x000102u)
            << "panel pixel " << i << " of index byte " << int{rows[i]};
    }
}

}  // namespace
}  // namespace tvn
