// A picture of palette values seen through a fade's colours: page indices, and in the wide race
// views the translucent cockpit pairs, resolved at each pixel's own place.
#include "session/transition_picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

PaletteColours colours() {
    PaletteColours c{};
    for (std::uint32_t i = 0; i < c.size(); ++i) {
        c[i] = 0x101010 * i;
    }
    c[1] = 0xFF0000;
    c[2] = 0x0000FF;
    return c;
}

TEST(TransitionPicture, PageIndicesTakeTheirColours) {
    std::vector<std::uint16_t> page(320 * 200, 3);
    page[0] = 15;
    page[320 * 200 - 1] = 0;
    std::vector<std::uint32_t> canvas(5, 0xDEAD);
    paintThroughPalette(colours(), page, canvas);
    ASSERT_EQ(canvas.size(), page.size());
    EXPECT_EQ(canvas[0], 0xF0F0F0u);
    EXPECT_EQ(canvas[1], 0x303030u);
    EXPECT_EQ(canvas.back(), 0u);
}

// A cage pair 256 + lo + 16 hi: the cockpit colour hi over the 3D colour lo, 20 of 80 opaque in
// the upper rows, opaque from row 100. Red (hi 1) over blue (lo 2): red (20 x 255 + 40) / 80 = 64,
// blue (60 x 255 + 40) / 80 = 191.
TEST(TransitionPicture, WidePairsBlendByTheirRow) {
    constexpr std::uint32_t kWidth = 432;
    std::vector<std::uint16_t> race(kWidth * 200, 256 + 2 + 16 * 1);
    std::vector<std::uint32_t> canvas;
    paintThroughPalette(colours(), race, canvas);
    ASSERT_EQ(canvas.size(), race.size());
    EXPECT_EQ(canvas[5], 0x4000BFu) << "row 0";
    EXPECT_EQ(canvas[kWidth * 150 + 7], 0xFF0000u) << "row 150: the cage is opaque";
}

TEST(TransitionPicture, EmptyGivesEmptyAndAStrayValueFails) {
    std::vector<std::uint32_t> canvas(3, 1);
    paintThroughPalette(colours(), std::vector<std::uint16_t>{}, canvas);
    EXPECT_TRUE(canvas.empty());
    std::vector<std::uint16_t> page(320 * 200, 0);
    page[777] = 100;
    EXPECT_EQ(fixtures::invalidArgumentOf([&] { paintThroughPalette(colours(), page, canvas); }),
              "Invalid presentation palette pair");
}

}  // namespace
}  // namespace tvn
