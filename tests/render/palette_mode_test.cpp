/*
 * Draws each presentation layer twice, once with real colours and once with a palette whose
 * entries are their own indices, then checks that looking up the second canvas gives the first. A
 * LayerCase supplies the canvas size and the draw call, and the parameterised test compares the
 * two results pixel by pixel. Values below 16 are plain palette indices; larger ones are packed
 * colour pairs from the translucent cage, which resolvedPair blends as colour mode would. Both
 * canvases start from the same marker, so coverage is compared as well as colour.
 */
#include <gtest/gtest.h>

#include <functional>

#include "render/cockpit/cockpit_layers.h"
#include "render/cockpit/cockpit_picture.h"
#include "render/cockpit_test_image.h"
#include "render/layer_test_assets.h"
#include "render/layers/race_layers.h"

namespace tvn {
namespace {

using layer_test::canvasOf;
using layer_test::testAssets;
using layer_test::testObjects;

constexpr std::uint32_t kUntouched = 0x00FEDCBA;  // neither a colour of the palette nor an index

// One layer drawn onto a canvas of `pixels` with the given assets.
struct LayerCase {
    const char* name;
    // Rows are fixed at 200, so this also sets the width: 64,000 gives 320 columns, 432 * 200
    // gives 432.
    std::size_t pixels;
    // Runs once per mode, so it must not carry state from the first call into the second; the
    // cases build their working data inside the lambda.
    std::function<void(const PresentationAssets&, PresentationCanvas&)> draw;
};

// A pair of the translucent cage as colour mode blends it.
std::uint32_t resolvedPair(const PaletteColours& palette, std::uint32_t value, std::uint32_t x,
                           std::uint32_t y, std::uint32_t width) {
    // The low two nibbles name the two colours and 512 marks a side-frame pixel. For example,
    // 0x235 blends entries 3 and 5 and, being at least 512, takes the smaller of the two alphas.
    std::uint32_t alpha = cageAlpha(y);
    if (value >= 512) {
        alpha = std::min(alpha, sideFrameAlpha(x, width));
    }
    // The mask on the shifted value strips the bits above the pair; without it 0x235 would select
    // entry 0x23, far beyond the sixteen colours.
    return blendColour(palette[(value >> 4) & 15], palette[value & 15], alpha, 80);
}

class PaletteMode : public testing::TestWithParam<LayerCase> {};

// Drawn through the identity palette each layer yields the indices whose colours colour mode
// draws; untouched pixels stay untouched in both.
TEST_P(PaletteMode, GivesTheIndicesOfTheColoursColourModeDraws) {
    const LayerCase& c = GetParam();
    const PresentationAssets colours = testAssets();
    const PresentationAssets indices = layer_test::indexAssets(colours);
    PresentationCanvas colourCanvas = canvasOf(c.pixels, kUntouched);
    PresentationCanvas indexCanvas = canvasOf(c.pixels, kUntouched);
    c.draw(colours, colourCanvas);
    c.draw(indices, indexCanvas);
    // Compared after drawing, because a draw function receives the canvas by reference and could
    // change its size; the loop indexes both canvases with one counter.
    ASSERT_EQ(colourCanvas.size(), indexCanvas.size());
    const auto width = static_cast<std::uint32_t>(indexCanvas.size() / 200);
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < indexCanvas.size(); ++i) {
        const std::uint32_t index = indexCanvas[i];
        // Must be tested before the pair case, since the marker is itself above 15. The opposite
        // mismatch, drawn here but untouched in colour mode, fails the comparison below, as the
        // marker is no palette colour.
        if (index == kUntouched) {
            ASSERT_EQ(colourCanvas[i], kUntouched) << "pixel " << i;
            continue;
        }
        ++drawn;
        // The position matters only for pairs, whose alpha depends on row and column: at width
        // 320, pixel 1,000 is column 40 of row 3.
        const std::uint32_t expected =
            index < 16 ? colours.palette[index]
                       : resolvedPair(colours.palette, index, static_cast<std::uint32_t>(i % width),
                                      static_cast<std::uint32_t>(i / width), width);
        ASSERT_EQ(colourCanvas[i], expected) << "pixel (" << i % width << ", " << i / width << ")";
    }
    // Two canvases that were both left untouched would pass the loop, so a layer that silently
    // draws nothing is caught here.
    EXPECT_GT(drawn, 0u) << "the layer drew nothing";
}

// The start-of-race image for the message: the fixture's font and two message entries.
const ChipRamImage& messageImage() {
    // Built on the first call and constant afterwards, so both modes read the same message bytes.
    static const ChipRamImage image = [] {
        ChipRamImage built = cockpit_test::cockpitImage();
        const char* text = " BIG!AB ";
        for (std::uint32_t k = 0; k < 8; ++k) {
            built.writeByte(0x5E65C + 8 + k, static_cast<std::uint8_t>(text[k]));
        }
        return built;
    }();
    return image;
}

// A wide canvas holding a 3D picture of indices 0..15 (or their colours) to blend over.
void fillBelow(const PresentationAssets& assets, PresentationCanvas& canvas) {
    // Seven does not divide the width 432, so the pattern shifts from row to row: row 0 starts
    // with entry 0, row 1 with entry 5. The cage is therefore blended over varying colours along a
    // column too.
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        canvas[i] = assets.palette[i % 7];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, PaletteMode,
    testing::Values(
        LayerCase{"OriginalBackground", 64000,
                  [](const PresentationAssets& a, PresentationCanvas& c) {
                      drawOriginalBackground(a, c);
                  }},
        LayerCase{"SoftwareObject", 64000,
                  [](const PresentationAssets& a, PresentationCanvas& c) {
                      drawSoftwareObject(a, 50, {300, 100, 2, 3}, c);
                  }},
        LayerCase{"CockpitBodyThroughTheMask", 64000,
                  [](const PresentationAssets& a, PresentationCanvas& c) {
                      drawCockpitBody(a, testObjects(), c, true);
                  }},
        LayerCase{"WheelsAndFlames", 64000,
                  [](const PresentationAssets& a, PresentationCanvas& c) {
                      // A local copy, so the wheel and flame settings stay within this case.
                      SoftwareObjectFrame objects = testObjects();
                      objects.wheelRotationFrame = 1;
                      objects.flameOn = 1;
                      objects.flameFrame = 2;
                      drawCockpitWheelsAndFlames(a, objects, c, false, true);
                  }},
        LayerCase{"CockpitExterior", 64000,
                  [](const PresentationAssets& a, PresentationCanvas& c) {
                      compositeCockpitExterior(a, c);
                  }},
        LayerCase{"Particles", 64000,
                  [](const PresentationAssets& a, PresentationCanvas& c) {
                      DustAnimationTable table;
                      // With equal offsets the lookup does not depend on which offset a particle
                      // selects.
                      table.offsets.fill(8);
                      drawParticles(a, table, {{40, 40, 0, 0, 0, 0}, {90, 60, 3, 1, 0, 0}}, 2, c);
                  }},
        LayerCase{"StartChain", 64000,
                  [](const PresentationAssets& a, PresentationCanvas& c) {
                      // Entry 20 is in both lists with different positions, 60 and 50, and entry
                      // 19 is only in the first, so the draw meets a matched and an unmatched
                      // object.
                      drawChainObjectsInterpolated(a,
                                                   {{20, 0, 96, 60, 1, 4}, {19, 0, 96, 52, 1, 4}},
                                                   {{20, 0, 96, 50, 1, 4}}, 0.5, c);
                  }},
        LayerCase{"PanelRows", 64000,
                  [](const PresentationAssets& a, PresentationCanvas& c) {
                      PanelRows rows{};
                      // Cycles through all sixteen indices, so a wrong mapping of any single
                      // colour would show.
                      for (std::size_t i = 0; i < rows.size(); ++i) {
                          rows[i] = static_cast<std::uint8_t>(i % 16);
                      }
                      paintPanelRows(rows, a.palette, c);
                  }},
        LayerCase{"RaceMessageWithBox", 64000,
                  [](const PresentationAssets& a, PresentationCanvas& c) {
                      drawRaceMessageOverlay(messageImage(), a,
                                             {0x80, 0, 0, 1, 8, 2, {112, 28, 1, 4}}, c, true);
                  }},
        LayerCase{
            "WidescreenFrame", 432 * 200,
            [](const PresentationAssets& a, PresentationCanvas& c) { fillWidescreenFrame(a, c); }},
        LayerCase{"CentredForeground", 864 * 200,
                  [](const PresentationAssets& a, PresentationCanvas& c) {
                      // The picture is finished in a canvas of its own first; the wide canvas
                      // receives only the composite.
                      PresentationCanvas layer;
                      drawOriginalBackground(a, layer);
                      compositeCentredForeground(layer, c);
                  }},
        LayerCase{"TranslucentCage", 432 * 200,
                  [](const PresentationAssets& a, PresentationCanvas& c) {
                      // Colour mode blends, palette mode packs pairs: the pairs resolve to the
                      // blends.
                      const bool indices = a.palette[5] == 5;
                      // Has to come before the blend, which combines the cage with what the canvas
                      // already holds; filling afterwards would overwrite the result.
                      fillBelow(a, c);
                      // Starts transparent rather than with the marker, so that pixels the frame
                      // leaves alone are not taken for cage colours.
                      PresentationCanvas layer = canvasOf(432 * 200, kTransparentPixel);
                      fillWidescreenFrame(a, layer);
                      blendTranslucentCage(a, layer, c, indices);
                  }}),
    [](const testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn
