#include "picture/native_game_messages.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/thrown_message.h"
#include "picture/picture_test_image.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using picture_test::fontImage;

constexpr std::uint32_t kMessages = 0x5E65C;
constexpr std::uint32_t kUntouched = 0xABCDEF;

PaletteColours testPalette() {
    PaletteColours palette{};
    for (std::uint32_t i = 0; i < 16; ++i) {
        palette[i] = 0x100000u * i + i;
    }
    return palette;
}

void writeEntry(ChipRamImage& image, std::uint32_t offset, std::array<std::uint8_t, 4> entry) {
    for (std::uint32_t k = 0; k < 4; ++k) {
        image.writeByte(kMessages + offset + k, entry[k]);
    }
}

// The canvas pixels that changed, as (x, y) with their colour.
std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> changes(
    const std::vector<std::uint32_t>& canvas) {
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> out;
    for (std::uint32_t i = 0; i < canvas.size(); ++i) {
        if (canvas[i] != kUntouched) {
            out.emplace_back(i % 320, i / 320, canvas[i]);
        }
    }
    return out;
}

TEST(NativeGameMessages, GlyphsSitEightPixelsApartAndTheMarkerStartsTheSecondLine) {
    ChipRamImage image = fontImage();
    // Entry at offset 8: 'B', '<' (four pixels of space), 'B'. Entry at 12: marker '!', 'B'.
    writeEntry(image, 8, {' ', 'B', '<', 'B'});
    writeEntry(image, 12, {'!', 'B', ' ', ' '});
    std::vector<std::uint32_t> canvas(64000, kUntouched);
    drawNativeGameMessages(image, canvas, testPalette(), 8, 2, true);
    // Two entries: yOffset 13 at row 4, y = 13 + 32 - 8 = 37; x = 7 x 19 + 3 = 136.
    // The second 'B' is one cell (7), one pixel and four more on: x = 136 + 7 + 1 + 4 = 148.
    // The marker moves to row 5 with yOffset 10: y = 10 + 40 - 8 = 42, x = 136.
    const std::uint32_t bright = testPalette()[15];
    EXPECT_EQ(changes(canvas),
              (std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>>{
                  {136, 37, bright}, {148, 37, bright}, {136, 42, bright}}));
}

TEST(NativeGameMessages, OneEntryUsesTheLowerRowAndDarkText) {
    ChipRamImage image = fontImage();
    writeEntry(image, 224, {' ', 'B', 'B', 'B'});
    std::vector<std::uint32_t> canvas(64000, kUntouched);
    drawNativeGameMessages(image, canvas, testPalette(), 224, 1, false);
    // yOffset 8: y = 8 + 32 - 8 = 32; glyphs 8 pixels apart from x 136.
    EXPECT_EQ(changes(canvas),
              (std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>>{
                  {136, 32, 0}, {144, 32, 0}, {152, 32, 0}}));
}

TEST(NativeGameMessages, RefusesCanvasesCountsAndEntriesOutsideTheTable) {
    const ChipRamImage image = fontImage();
    const char* message = "Native game message outside original range";
    std::vector<std::uint32_t> canvas(64000, kUntouched);
    std::vector<std::uint32_t> small(63999, kUntouched);
    EXPECT_EQ(invalidArgumentOf([&] { drawNativeGameMessages(image, small, {}, 0, 1, true); }),
              message);
    for (const std::uint32_t count : {0u, 5u}) {
        EXPECT_EQ(
            invalidArgumentOf([&] { drawNativeGameMessages(image, canvas, {}, 0, count, true); }),
            message)
            << count;
    }
    EXPECT_EQ(invalidArgumentOf([&] { drawNativeGameMessages(image, canvas, {}, 213, 4, true); }),
              message)
        << "213 + 16 = 229 bytes";
    EXPECT_EQ(invalidArgumentOf([&] { drawNativeGameMessages(image, canvas, {}, 212, 4, true); }),
              "");
}

}  // namespace
}  // namespace tvn
