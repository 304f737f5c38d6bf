#include "app/bilinear_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

namespace tvn::app {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

TEST(BilinearTaps, AlignCentresAndClampTheEdges) {
    const std::vector<BilinearTap> taps = bilinearTaps(320, 960);
    ASSERT_EQ(taps.size(), 960u);
    // p = -1/3: floor -1 clamps to 0 for both, weight round(2/3 x 256) = 171.
    EXPECT_EQ(taps[0], (BilinearTap{0, 0, 171}));
    // p = 0 exactly.
    EXPECT_EQ(taps[1], (BilinearTap{0, 1, 0}));
    // p = 1/3: weight round(85.33) = 85.
    EXPECT_EQ(taps[2], (BilinearTap{0, 1, 85}));
    // p = 319 1/3: the second sample clamps from 320 to 319.
    EXPECT_EQ(taps[959], (BilinearTap{319, 319, 85}));
}

TEST(BilinearTaps, RoundHalfWeightsAwayFromZero) {
    // 2 -> 512: p = (i + 0.5) / 256 - 0.5, so every weight is a whole number and a half.
    const std::vector<BilinearTap> taps = bilinearTaps(2, 512);
    EXPECT_EQ(taps[300], (BilinearTap{0, 1, 173}));  // 172.5
    EXPECT_EQ(taps[0], (BilinearTap{0, 0, 129}));    // p - floor(p) = 128.5 / 256
}

TEST(MixPixels, MixesEachChannelAndDropsTheTopByte) {
    // red 255 x 192 >> 8 = 191, blue 255 x 64 >> 8 = 63.
    EXPECT_EQ(mixPixels(kRed, kBlue, 64), 0xBF003Fu);
    EXPECT_EQ(mixPixels(0x102030, 0x405060, 128), 0x283848u);
    EXPECT_EQ(mixPixels(0x01ABCDEF, kBlue, 0), 0xABCDEFu);
    EXPECT_EQ(mixPixels(kRed, 0x01FFFFFF, 256), 0xFFFFFFu);
}

// The upper 100 rows red left of column 160 and blue from it; the lower 100 rows black. The top
// byte carries a transparency marker that the filter must ignore.
std::vector<std::uint32_t> halvesCanvas() {
    std::vector<std::uint32_t> canvas(320 * 200, 0x01000000);
    for (std::size_t row = 0; row < 100; ++row) {
        for (std::size_t column = 0; column < 320; ++column) {
            canvas[row * 320 + column] = 0x01000000 | (column < 160 ? kRed : kBlue);
        }
    }
    return canvas;
}

TEST(BilinearFilter, FiltersHorizontallyThenVertically) {
    BilinearFilter filter;
    const std::vector<std::uint32_t> canvas = halvesCanvas();
    const std::span<const std::uint32_t> out = filter.filter(canvas, 320, 640, 400);
    ASSERT_EQ(out.size(), 640u * 400u);
    const auto at = [&](std::size_t x, std::size_t y) { return out[y * 640 + x]; };
    // 320 -> 640: column 318 at p = 158.75 mixes two red samples; 319 at p = 159.25 takes a
    // quarter of blue; 320 at p = 159.75 three quarters.
    EXPECT_EQ(at(0, 0), kRed);
    EXPECT_EQ(at(318, 0), kRed);
    EXPECT_EQ(at(319, 0), 0xBF003Fu);
    EXPECT_EQ(at(320, 0), 0x3F00BFu);
    EXPECT_EQ(at(639, 0), kBlue);
    // 200 -> 400: row 199 at p = 99.25 takes a quarter of black, from the rounded first pass:
    // 191 x 192 >> 8 = 143, 63 x 192 >> 8 = 47.
    EXPECT_EQ(at(319, 199), 0x8F002Fu);
    EXPECT_EQ(at(318, 200), 0x3F0000u);
    EXPECT_EQ(at(100, 399), 0u);
}

// Random colours in all 32 bits, the top byte included.
std::vector<std::uint32_t> randomCanvas(std::int32_t width, std::uint32_t seed) {
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(width) * 200);
    for (std::uint32_t& pixel : canvas) {
        seed = seed * 1103515245u + 12345u;
        pixel = seed ^ (seed >> 16);
    }
    return canvas;
}

// Every output pixel against the rule itself, pass by pass: the taps and mixPixels (both
// pinned by hand above). Names the first differing pixel.
void expectEveryPixelByTheRule(const std::vector<std::uint32_t>& canvas, std::int32_t sourceWidth,
                               std::int32_t width, std::int32_t height,
                               std::span<const std::uint32_t> out) {
    ASSERT_EQ(out.size(), static_cast<std::size_t>(width) * height);
    const std::vector<BilinearTap> across = bilinearTaps(sourceWidth, width);
    const std::vector<BilinearTap> down = bilinearTaps(200, height);
    const auto sample = [&](std::int32_t x, std::int32_t row) {
        const std::uint32_t* line = canvas.data() + static_cast<std::size_t>(row) * sourceWidth;
        return mixPixels(line[across[x].first], line[across[x].second], across[x].weight);
    };
    std::size_t differing = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t expected =
                mixPixels(sample(x, down[y].first), sample(x, down[y].second), down[y].weight);
            const std::uint32_t actual = out[static_cast<std::size_t>(y) * width + x];
            if (actual != expected && differing++ == 0) {
                ADD_FAILURE() << sourceWidth << " -> " << width << " x " << height
                              << ": first difference at (" << x << ", " << y << "): " << std::hex
                              << actual << " instead of " << expected;
            }
        }
    }
    EXPECT_EQ(differing, 0u);
}

struct FilterSizes {
    const char* name;
    std::int32_t sourceWidth;
    std::int32_t width;
    std::int32_t height;
};

void PrintTo(const FilterSizes& sizes, std::ostream* os) {
    *os << sizes.sourceWidth << " -> " << sizes.width << " x " << sizes.height;
}

class BilinearFilterSizes : public testing::TestWithParam<FilterSizes> {};

// The filter mixes many pixels per instruction, a row pair at a time: sixteen columns at a time,
// then four, with the columns that do not fill a vector mixed one by one, and large outputs whose
// rows start cache lines written past the caches; whatever the sizes, each output pixel must be
// what the rule gives, clamped edge taps included. Two different canvases in turn through one
// filter show that nothing of the first picture is left in the second.
TEST_P(BilinearFilterSizes, EveryPixelIsTheTapsMixedPassByPass) {
    const FilterSizes& c = GetParam();
    BilinearFilter filter;
    for (const std::uint32_t seed : {12345u, 777u}) {
        const std::vector<std::uint32_t> canvas = randomCanvas(c.sourceWidth, seed);
        const std::span<const std::uint32_t> out =
            filter.filter(canvas, c.sourceWidth, c.width, c.height);
        EXPECT_FALSE(filter.lastCallReused());
        expectEveryPixelByTheRule(canvas, c.sourceWidth, c.width, c.height, out);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BilinearFilterSizes,
    testing::Values(
        // The ultrawide canvas full screen at 32:9 (drawn 81/80 wide), past the caches.
        FilterSizes{"UltrawideFullScreen", 864, 3888, 1080},
        FilterSizes{"OriginalFullScreen", 320, 1440, 1080},
        // As large, but rows that do not start cache lines, with one and with three groups of
        // four columns left over after the last group of sixteen.
        FilterSizes{"LargeWithOneGroupOfFourLeft", 864, 2052, 1080},
        FilterSizes{"LargeWithThreeGroupsOfFourLeft", 320, 1916, 1080},
        // The horizontal pass takes four columns and four source rows at a time: outputs two
        // and three columns past their last four, from sources three and two past theirs.
        FilterSizes{"TwoColumnsPastTheLastFour", 431, 1022, 150},
        FilterSizes{"ThreeColumnsPastTheLastFour", 430, 1023, 250},
        // As large, but rows that do not start on a 16-byte boundary.
        FilterSizes{"LargeOddWidth", 432, 2053, 1080}, FilterSizes{"OddSizes", 320, 1001, 333},
        FilterSizes{"NearlyOneToOne", 864, 877, 199}, FilterSizes{"Downscaled", 432, 96, 60},
        // 200 -> 257 and 320 -> 257 both have taps of weight 256 between two samples.
        FilterSizes{"WeightsOf256", 320, 257, 257}, FilterSizes{"TwoColumnSource", 2, 512, 7},
        FilterSizes{"OneColumnSource", 1, 5, 3}, FilterSizes{"NarrowerThanAVector", 5, 7, 1},
        FilterSizes{"OnePixel", 3, 1, 1}),
    [](const testing::TestParamInfo<FilterSizes>& info) { return info.param.name; });

TEST(BilinearFilter, AnUnchangedCanvasReusesTheLastOutput) {
    BilinearFilter filter;
    std::vector<std::uint32_t> canvas = halvesCanvas();
    const std::span<const std::uint32_t> filtered = filter.filter(canvas, 320, 640, 400);
    const std::vector<std::uint32_t> first(filtered.begin(), filtered.end());
    EXPECT_FALSE(filter.lastCallReused());

    const std::span<const std::uint32_t> again = filter.filter(canvas, 320, 640, 400);
    EXPECT_TRUE(filter.lastCallReused());
    EXPECT_TRUE(std::ranges::equal(again, first));

    // One changed pixel is filtered in full.
    canvas[319] = 0x00FF00;
    const std::span<const std::uint32_t> changed = filter.filter(canvas, 320, 640, 400);
    EXPECT_FALSE(filter.lastCallReused());
    EXPECT_NE(changed[638], first[638]);
    EXPECT_EQ(changed[639], 0x00FF00u);

    // The same canvas at another size is not the cached picture.
    const std::span<const std::uint32_t> resized = filter.filter(canvas, 320, 960, 600);
    EXPECT_FALSE(filter.lastCallReused());
    EXPECT_EQ(resized.size(), 960u * 600u);
}

}  // namespace
}  // namespace tvn::app
