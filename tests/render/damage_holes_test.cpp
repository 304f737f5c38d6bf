#include "render/layers/damage_holes.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"
#include "render/cockpit_test_image.h"

namespace tvn {
namespace {

using cockpit_test::kBufferA;
using cockpit_test::kBufferB;
using cockpit_test::pixelAt;
using fixtures::invalidArgumentOf;

constexpr std::uint32_t kHeaders = 0x6A170;
constexpr std::uint32_t kPointers = 0x6A4AC;
constexpr std::uint32_t kData = 0x30000;

// Objects 23, 24, 27 and 28 as two words by eight rows painting all 32 pixels in colours 1, 2,
// 3 and 4; object 27's first word of row 0 keeps the left half of what lies below (mask 0xFF00).
ChipRamImage holesImage(std::uint8_t holesLeft) {
    ChipRamImage image = cockpit_test::cockpitImage();
    image.writeByte(0x1C9CF, holesLeft);
    const std::uint32_t objects[4] = {23, 24, 27, 28};
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t header = kHeaders + 16 * objects[i];
        image.writeWord(header, 1);
        image.writeWord(header + 2, 7);
        image.writeWord(header + 4, 0);
        image.writeWord(header + 6, 0);
        const std::uint32_t data = kData + 160 * i;
        image.writeLong(kPointers + 4 * objects[i], data);
        for (std::uint32_t w = 0; w < 16; ++w) {
            image.writeWord(data + 10 * w, 0);
            for (std::uint32_t n = 0; n < 4; ++n) {
                image.writeWord(data + 10 * w + 2 + 2 * n, (((i + 1) >> n) & 1) != 0 ? 0xFFFF : 0);
            }
        }
    }
    image.writeWord(kData + 160 * 2, 0xFF00);
    image.writeWord(kData + 160 * 2 + 2, 0x00FF);  // the planes of colour 3 under the mask cleared
    image.writeWord(kData + 160 * 2 + 4, 0x00FF);
    // Colour 9 under the strip, so that kept pixels show.
    for (const std::uint32_t buffer : {kBufferA, kBufferB}) {
        for (std::uint32_t i = 0; i < 40 * 9; ++i) {
            image.writeByte(buffer + i, 0xFF);
            image.writeByte(buffer + 24000 + i, 0xFF);
        }
    }
    return image;
}

struct CellCase {
    const char* name;
    std::uint8_t holesLeft;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> pixels;  // x on row 3, colour
};

class DamageCells : public testing::TestWithParam<CellCase> {};

// Cell j sits at byte e = 3j + 6 and is drawn from byte e & ~1: cell 0 covers x 48..79, cell 1
// 64..95, cell 2 96..127, cell 3 112..143, ..., cell 8 240..271, cell 9 256..287. Drawn from
// cell 9 down, each lower cell covers its right neighbour's first 16 pixels.
TEST_P(DamageCells, EachCellShowsItsKind) {
    const CellCase& c = GetParam();
    ChipRamImage image = holesImage(c.holesLeft);
    drawDamageHoles(image);
    for (const std::uint32_t buffer : {kBufferA, kBufferB}) {
        for (const auto& [x, colour] : c.pixels) {
            EXPECT_EQ(pixelAt(image, buffer, x, 3), colour) << "x " << x;
        }
        EXPECT_EQ(pixelAt(image, buffer, 47, 3), 9) << "left of cell 0";
        EXPECT_EQ(pixelAt(image, buffer, 288, 3), 9) << "right of cell 9";
        EXPECT_EQ(pixelAt(image, buffer, 100, 8), 9) << "below the strip";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, DamageCells,
    testing::Values(
        // No holes left: even cells object 23 (colour 1), odd cells 24 (colour 2).
        CellCase{"None", 0, {{48, 1}, {79, 1}, {80, 2}, {95, 2}, {96, 1}, {128, 2}, {287, 2}}},
        // Four left: cells 0 and 2 object 27 (3), 1 and 3 object 28 (4), then 23 and 24.
        CellCase{
            "Four",
            4,
            {{48, 3}, {79, 3}, {80, 4}, {96, 3}, {128, 4}, {144, 1}, {176, 2}, {240, 1}, {272, 2}}},
        // All ten left.
        CellCase{"Ten", 10, {{48, 3}, {80, 4}, {240, 3}, {287, 4}}}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST(DamageHoles, AMaskBitKeepsThePixelBelow) {
    ChipRamImage image = holesImage(1);
    drawDamageHoles(image);
    // Cell 0 (object 27) row 0: its first eight pixels keep colour 9, the next eight are 3.
    EXPECT_EQ(pixelAt(image, kBufferA, 48, 0), 9);
    EXPECT_EQ(pixelAt(image, kBufferA, 55, 0), 9);
    EXPECT_EQ(pixelAt(image, kBufferA, 56, 0), 3);
    EXPECT_EQ(pixelAt(image, kBufferA, 48, 1), 3);
}

TEST(DamageHoles, EachObjectKeepsTheXWordOfItsLastCell) {
    ChipRamImage all = holesImage(10);
    drawDamageHoles(all);
    EXPECT_EQ(all.readWord(kHeaders + 16 * 27 + 4), 3);  // cell 0: e = 6
    EXPECT_EQ(all.readWord(kHeaders + 16 * 28 + 4), 4);  // cell 1: e = 9
    ChipRamImage one = holesImage(1);
    drawDamageHoles(one);
    EXPECT_EQ(one.readWord(kHeaders + 16 * 27 + 4), 3);
    EXPECT_EQ(one.readWord(kHeaders + 16 * 23 + 4), 6);  // cell 2: e = 12
    EXPECT_EQ(one.readWord(kHeaders + 16 * 24 + 4), 4);  // cell 1: e = 9
}

struct RefusalCase {
    const char* name;
    void (*change)(ChipRamImage&);
    const char* message;
};

class DamageHolesRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(DamageHolesRefusal, RefusesBeforeDrawing) {
    ChipRamImage image = holesImage(0);
    GetParam().change(image);
    const ChipRamImage before = image;
    EXPECT_EQ(invalidArgumentOf([&] { drawDamageHoles(image); }), GetParam().message);
    EXPECT_TRUE(image == before);
}

constexpr const char* kPosition = "Damage holes require an original position0..10";
constexpr const char* kPair = "Damage holes require the original framebuffer pair";
constexpr const char* kAssets = "Damage holes require the original32x8 masked assets";

INSTANTIATE_TEST_SUITE_P(
    Images, DamageHolesRefusal,
    testing::Values(
        RefusalCase{"ElevenHoles", [](ChipRamImage& i) { i.writeByte(0x1C9CF, 11); }, kPosition},
        RefusalCase{"OddBuffer", [](ChipRamImage& i) { i.writeLong(0x6A584, 0x10001); }, kPair},
        RefusalCase{"BufferTooLow", [](ChipRamImage& i) { i.writeLong(0x6A584, 0xFFE); }, kPair},
        RefusalCase{"BufferTooHigh", [](ChipRamImage& i) { i.writeLong(0x6A584, 0x70602); }, kPair},
        // Object 27 is checked even when no cell would draw it.
        RefusalCase{"SevenRows", [](ChipRamImage& i) { i.writeWord(0x6A170 + 16 * 27 + 2, 6); },
                    kAssets},
        RefusalCase{"OneWord", [](ChipRamImage& i) { i.writeWord(0x6A170 + 16 * 24, 0); }, kAssets},
        RefusalCase{"NotOnRowZero", [](ChipRamImage& i) { i.writeWord(0x6A170 + 16 * 28 + 6, 1); },
                    kAssets},
        RefusalCase{"OddData", [](ChipRamImage& i) { i.writeLong(0x6A4AC + 4 * 23, 0x30001); },
                    kAssets},
        RefusalCase{"DataPastTheImage",
                    [](ChipRamImage& i) { i.writeLong(0x6A4AC + 4 * 28, 0x7FF62); }, kAssets},
        RefusalCase{"DataTooLow", [](ChipRamImage& i) { i.writeLong(0x6A4AC + 4 * 23, 0xFFE); },
                    kAssets}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(DamageHoles, TheHighestPairAndDataStillPass) {
    ChipRamImage image = holesImage(0);
    image.writeLong(0x6A584, 0x70600);
    image.writeLong(0x6A4AC + 4 * 28, 0x7FF60);
    EXPECT_NO_THROW(drawDamageHoles(image));
}

}  // namespace
}  // namespace tvn
