/*
 * Checks with worked numbers where the game's picture lands in the client area. A canvas is 200
 * lines high and 320, 432 or 864 pixels wide; presentationRect gives it a rectangle from client
 * size, shape and scaling mode, and canvasDestination takes such a rectangle and widens it for the
 * two wide canvases. One unit of whole-number scaling is 240 client pixels high, so the 200 lines
 * are stretched, which shows the narrow canvas at 4:3. Unusable source or canvas sizes throw
 * std::invalid_argument, while a client area without extent gives an empty rectangle.
 */
#include "app/presentation_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/test_support.h"
#include "fixtures/thrown_message.h"

namespace tvn::app {
namespace {

DisplaySettings settingsOf(ScalingMode scaling, AspectMode aspect, std::uint32_t integerScale) {
    DisplaySettings settings;
    settings.scaling = scaling;
    settings.aspect = aspect;
    settings.integerScale = integerScale;
    return settings;
}

// Rows are filled by position and neighbouring fields share a type, so swapping clientWidth and
// clientHeight would still compile.
struct PlacementCase {
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique and hold only letters, digits and underscores.
    std::string name;
    std::int32_t clientWidth;
    std::int32_t clientHeight;
    ScalingMode scaling;
    AspectMode aspect;
    // 0 takes the largest factor that fits. Another value is an upper limit in Integer mode: in a
    // 1280 x 720 client 5 drops to 3, and 2 stays 2.
    std::uint32_t integerScale;
    // 0 leaves the shape to the aspect.
    std::int32_t canvasWidth;
    PresentationRect expected;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, PutsTheCanvasWhereItsShapeAndTheScalingModeSay) {
    const PlacementCase& c = GetParam();
    const PresentationRect r =
        presentationRect(c.clientWidth, c.clientHeight,
                         settingsOf(c.scaling, c.aspect, c.integerScale), c.canvasWidth);
    EXPECT_EQ(r, c.expected) << "got (" << r.x << ", " << r.y << ", " << r.width << ", " << r.height
                             << ")";
}

constexpr auto kInteger = ScalingMode::Integer;
constexpr auto kFit = ScalingMode::Fit;
constexpr auto kStretch = ScalingMode::Stretch;
constexpr auto kOriginal = AspectMode::Original;
constexpr auto kWide = AspectMode::Widescreen;
constexpr auto kUltra = AspectMode::Ultrawide;

// In Integer mode a unit is 320 x 240 in the original shape, 1280/3 x 240 in widescreen and 2560/3
// x 240 in ultrawide. The thirds explain the + 1 in the notes: a client 853 wide gives (3 x 853 +
// 1) / 1280 = 2, where 2559 / 1280 would give 1 although 853 is the width of two units. The space
// left over is halved and rounded down for the offset: (1920 - 1707) / 2 = 106.
INSTANTIATE_TEST_SUITE_P(
    PresentationRect, Placement,
    ::testing::Values(
        // 1280 / 320 = 4 by width, 720 / 240 = 3 by height: the smaller wins.
        PlacementCase{"IntegerOriginalTakesTheSmallerFactor",
                      1280,
                      720,
                      kInteger,
                      kOriginal,
                      0,
                      320,
                      {160, 0, 960, 720}},
        // (3 x 1280 + 1) / 1280 = 3; width floor(3841 / 3) = 1280.
        PlacementCase{"IntegerWidescreenFillsA720pClient",
                      1280,
                      720,
                      kInteger,
                      kWide,
                      0,
                      432,
                      {0, 0, 1280, 720}},
        // (3 x 3840 + 1) / 2560 = 4; width floor(10241 / 3) = 3413, x = 427 / 2.
        PlacementCase{"IntegerUltrawideRoundsTheUnitWidthDown",
                      3840,
                      1080,
                      kInteger,
                      kUltra,
                      0,
                      864,
                      {213, 60, 3413, 960}},
        PlacementCase{"ZeroCanvasWidthTakesTheShapeOfTheAspect",
                      3840,
                      1080,
                      kInteger,
                      kUltra,
                      0,
                      0,
                      {213, 60, 3413, 960}},
        // (3 x 1920 + 1) / 1280 = 4; width floor(5121 / 3) = 1707.
        PlacementCase{
            "IntegerWidescreenIn1080p", 1920, 1080, kInteger, kWide, 0, 432, {106, 60, 1707, 960}},
        PlacementCase{"FixedFactorLargerThanFitsIsReduced",
                      1280,
                      720,
                      kInteger,
                      kOriginal,
                      5,
                      320,
                      {160, 0, 960, 720}},
        PlacementCase{"FixedFactorSmallerThanFitsIsKept",
                      1280,
                      720,
                      kInteger,
                      kOriginal,
                      2,
                      320,
                      {320, 120, 640, 480}},
        // By width 300 / 320 = 0: the fit of 4 x 3 in 300 x 700 is 300 x 225.
        PlacementCase{"IntegerBelowOneUnitByWidthFits",
                      300,
                      700,
                      kInteger,
                      kOriginal,
                      0,
                      320,
                      {0, 237, 300, 225}},
        // By height 180 / 240 = 0: 4 x 3 scaled 60 times.
        PlacementCase{"IntegerBelowOneUnitByHeightFits",
                      1000,
                      180,
                      kInteger,
                      kOriginal,
                      3,
                      320,
                      {380, 0, 240, 180}},
        PlacementCase{"FitOriginal", 1000, 600, kFit, kOriginal, 0, 320, {100, 0, 800, 600}},
        // 32 x 9 in 1920 x 1080: 60 times, 1920 x 540.
        PlacementCase{
            "FitUltrawideLetterboxes", 1920, 1080, kFit, kUltra, 0, 864, {0, 270, 1920, 540}},
        PlacementCase{
            "FitIgnoresTheFixedFactor", 1000, 600, kFit, kOriginal, 2, 320, {100, 0, 800, 600}},
        PlacementCase{"StretchFillsTheClientWhateverTheShape",
                      1000,
                      600,
                      kStretch,
                      kUltra,
                      0,
                      864,
                      {0, 0, 1000, 600}},
        // 4 x 3 in 1 x 1: 1 x 0.75, each length raised to one pixel.
        PlacementCase{"ATinyClientStillGetsOnePixel", 1, 1, kFit, kOriginal, 0, 320, {0, 0, 1, 1}},
        PlacementCase{"NoClientWidthDrawsNothing", 0, 600, kStretch, kOriginal, 0, 320, {}},
        PlacementCase{
            "NegativeClientHeightDrawsNothing", 800, -1, kInteger, kOriginal, 0, 320, {}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// Image pixels stay square here, unlike in presentationRect. Rounding down stops at a scale of 1,
// since half size (160 / 320 = 0.5) would otherwise become 0 and leave no picture.
TEST(FitPresentationImage, WholeFactorsRoundAScaleOfOneOrMoreDown) {
    // min(700 / 200, 1000 / 320) = 3.125.
    EXPECT_EQ(fitPresentationImage(320, 200, 1000, 700, false),
              (PresentationRect{0, 37, 1000, 625}));
    // The scale drops from 3.125 to 3, which gives 960 x 600, centred at (1000 - 960) / 2 = 20 and
    // (700 - 600) / 2 = 50.
    EXPECT_EQ(fitPresentationImage(320, 200, 1000, 700, true),
              (PresentationRect{20, 50, 960, 600}));
    // Below 1 the scale stays fractional.
    EXPECT_EQ(fitPresentationImage(320, 200, 160, 100, true), (PresentationRect{0, 0, 160, 100}));
}

TEST(FitPresentationImage, RefusesAnEmptySourceButNotAnEmptyArea) {
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                  [] { fitPresentationImage(0, 3, 100, 100, false); }),
              "Presentation image dimensions must be positive");
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                  [] { fitPresentationImage(4, -3, 100, 100, false); }),
              "Presentation image dimensions must be positive");
    // A window can shrink to nothing while the program runs, so this is no error, unlike a source
    // without pixels.
    EXPECT_EQ(fitPresentationImage(4, 3, 0, 100, false), PresentationRect{});
}

// The exact widths are thirds, rounded to the nearest pixel after multiplying: two widescreen
// units are 2560 / 3 = 853, not 2 x 427 = 854.
TEST(WidthForScale, GivesTheClientWidthOfWholeUnits) {
    struct Row {
        std::int32_t factor;
        std::int32_t original, widescreen, ultrawide;
    };
    for (const Row& row :
         {Row{1, 320, 427, 853}, Row{2, 640, 853, 1707}, Row{3, 960, 1280, 2560}}) {
        EXPECT_EQ(widthForScale(AspectMode::Original, row.factor), row.original) << row.factor;
        EXPECT_EQ(widthForScale(AspectMode::Extended, row.factor), row.original) << row.factor;
        EXPECT_EQ(widthForScale(AspectMode::Widescreen, row.factor), row.widescreen) << row.factor;
        EXPECT_EQ(widthForScale(AspectMode::Ultrawide, row.factor), row.ultrawide) << row.factor;
    }
}

// The factor 81 / 80 is 432 canvas pixels over the 1280 / 3 of a widescreen unit. With it a canvas
// pixel covers a whole number of client pixels: 1296 / 432 = 3 and 3456 / 864 = 4. The overhang is
// split between both sides; y and height stay as they are.
TEST(CanvasDestination, WidensTheWideCanvasesSoTheClipCutsTheirEdges) {
    const PresentationRect original{160, 0, 960, 720};
    EXPECT_EQ(canvasDestination(original, 320), original);
    // (81 x 1280 + 40) / 80 = 1296, x = (1280 - 1296) / 2 = -8.
    EXPECT_EQ(canvasDestination({0, 0, 1280, 720}, 432), (PresentationRect{-8, 0, 1296, 720}));
    // (81 x 3413 + 40) / 80 = 3456; (3413 - 3456) / 2 = -21 (towards zero).
    EXPECT_EQ(canvasDestination({213, 60, 3413, 960}, 864), (PresentationRect{192, 60, 3456, 960}));
}

TEST(CanvasDestination, RefusesAWidthNoViewHasInsteadOfPlacingItAsAnother) {
    // 640 would have been widened as a wide canvas, and placed at 4:3 by presentationRect.
    for (const std::int32_t width : {640, 433, 319}) {
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] {
                      canvasDestination({0, 0, 1280, 720}, width);
                  }),
                  "Invalid native display canvas")
            << width;
        // presentationRect has to refuse these widths by itself, even in Fit mode, where no whole
        // factor is worked out.
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] {
                      presentationRect(
                          1280, 720, settingsOf(ScalingMode::Fit, AspectMode::Original, 0), width);
                  }),
                  "Invalid native display canvas")
            << width;
    }
}

TEST(CanvasWidthOfPixelCount, AcceptsOnlyTheThreeCanvasSizes) {
    EXPECT_EQ(canvasWidthOfPixelCount(320 * 200), 320);
    EXPECT_EQ(canvasWidthOfPixelCount(432 * 200), 432);
    EXPECT_EQ(canvasWidthOfPixelCount(864 * 200), 864);
    // The count must match exactly: 640 x 200 divides evenly by 200 and is still refused. 0 is
    // refused as well, though presentationRect accepts a width of 0.
    for (const std::size_t refused :
         {std::size_t{320 * 199}, std::size_t{0}, std::size_t{640 * 200}}) {
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { canvasWidthOfPixelCount(refused); }),
                  "Invalid native display canvas");
    }
}

}  // namespace
}  // namespace tvn::app
