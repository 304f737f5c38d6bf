#include "render/cockpit/cockpit_readouts.h"

#include <gtest/gtest.h>

#include <set>

#include "fixtures/thrown_message.h"
#include "render/cockpit_test_image.h"

namespace tvn {
namespace {

using cockpit_test::cellShows;
using cockpit_test::kBufferA;
using cockpit_test::kBufferB;
using cockpit_test::pixelAt;
using fixtures::invalidArgumentOf;

// The timer's positions, both buffers in colour 9.
ChipRamImage timerImage() {
    ChipRamImage image = cockpit_test::cockpitImage();
    cockpit_test::writeTimerPositions(image);
    // Both buffers in colour 9 (planes 0 and 3), so that transparent glyphs show.
    for (const std::uint32_t buffer : {kBufferA, kBufferB}) {
        for (const std::uint32_t plane : {0u, 3u}) {
            for (std::uint32_t i = 0; i < 8000; ++i) {
                image.writeByte(buffer + 8000 * plane + i, 0xFF);
            }
        }
    }
    return image;
}

struct TimerCase {
    const char* name;
    std::uint8_t minutes, seconds, hundredths, flags;
    const char* cells;  // the five digit cells: m, s, s, h, h
};

class CockpitTimer : public testing::TestWithParam<TimerCase> {};

// Position 2 (text row 22, y adjustment 3): digits on line 179 at x 237 (minutes, column 33 +
// 6), 248 and 255 (seconds, columns 35 and 36 + 3), 266 and 273 (hundredths, columns 37 and 38
// + 7); the colon at x 243 and the point at x 261 on line 177, both drawn transparent.
TEST_P(CockpitTimer, ShowsTheTimeInItsCells) {
    const TimerCase& c = GetParam();
    ChipRamImage image = timerImage();
    image.writeByte(0x1C908 + 5, 0x44);
    image.writeByte(0x1C920 + 5, 0x44);
    image.writeByte(0x1C938 + 5, 0x44);
    drawCockpitTimerValue(image, c.minutes, c.seconds, c.hundredths, c.flags, 2, 5);
    const std::uint32_t xs[5] = {237, 248, 255, 266, 273};
    for (const std::uint32_t buffer : {kBufferB, kBufferA}) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(cellShows(image, buffer, static_cast<std::uint8_t>(c.cells[i]), xs[i], 179),
                      "");
        }
        // The colon's dots (three pixels into its cell) over the untouched colour 9; the point's
        // dot three pixels into its cell on its seventh row.
        EXPECT_EQ(pixelAt(image, buffer, 246, 180), 0);
        EXPECT_EQ(pixelAt(image, buffer, 245, 180), 9);
        EXPECT_EQ(pixelAt(image, buffer, 264, 183), 0);
        EXPECT_EQ(pixelAt(image, buffer, 263, 183), 9);
    }
    EXPECT_EQ(image.readByte(0x1BBE8), 5);
    EXPECT_EQ(image.readByte(0x1BB89), c.flags);
    // The tables lent entry 5 only for the drawing; the text state is left at rest.
    EXPECT_EQ(image.readByte(0x1C908 + 5), 0x44);
    EXPECT_EQ(image.readByte(0x1C920 + 5), 0x44);
    EXPECT_EQ(image.readByte(0x1C938 + 5), 0x44);
    EXPECT_EQ(image.readByte(0x1BB6D), 0);
    EXPECT_EQ(image.readByte(0x1BB6E), 0);
    EXPECT_EQ(image.readByte(0x1BBD3), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Times, CockpitTimer,
    testing::Values(TimerCase{"Zero", 0x00, 0x00, 0x00, 0x80, "00000"},
                    TimerCase{"NineFiftyNine", 0x09, 0x59, 0x99, 0x80, "95999"},
                    // Only the minutes' low digit is shown; without flags bit 7 the hundredths
                    // cells are blank with their background.
                    TimerCase{"WithoutHundredths", 0x13, 0x07, 0x42, 0x00, "307  "}),
    [](const testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST(CockpitTimer, PositionAndEntryOutsideTheTablesAreRefusedBeforeDrawing) {
    for (const auto& [position, entry] : {std::pair{4, 0}, std::pair{0, 24}}) {
        ChipRamImage image = timerImage();
        const ChipRamImage before = image;
        EXPECT_EQ(invalidArgumentOf([&] {
                      drawCockpitTimerValue(image, 1, 2, 3, 0x80,
                                            static_cast<std::uint8_t>(position),
                                            static_cast<std::uint8_t>(entry));
                  }),
                  "Cockpit timer outside original table");
        EXPECT_TRUE(image == before);
        EXPECT_EQ(invalidArgumentOf([&] {
                      drawCockpitTimer(image, 0x80, static_cast<std::uint8_t>(position),
                                       static_cast<std::uint8_t>(entry));
                  }),
                  "Cockpit timer outside original table");
        EXPECT_TRUE(image == before);
    }
}

TEST(CockpitReadouts, LapBoostAndLabelsSitEightPixelsApart) {
    ChipRamImage image = cockpit_test::cockpitImage();
    image.writeByte(0x1BB20, 3);
    image.writeByte(0x1CA20, 0x37);
    initialiseCockpitReadouts(image);
    drawLapReadout(image);
    drawBoostReadout(image);
    // Row 22 with y adjustment 2: line 178. 'L' at 5 x 7 + 2, the lap at 6 x 7 + 3, 'B' at
    // 8 x 7 + 4, the boost digits at 9 x 7 + 5 and 10 x 7 + 6.
    for (const std::uint32_t buffer : {kBufferA, kBufferB}) {
        EXPECT_EQ(cellShows(image, buffer, 'L', 37, 178), "");
        EXPECT_EQ(cellShows(image, buffer, '3', 45, 178), "");
        EXPECT_EQ(cellShows(image, buffer, 'B', 60, 178), "");
        EXPECT_EQ(cellShows(image, buffer, '3', 68, 178), "");
        EXPECT_EQ(cellShows(image, buffer, '7', 76, 178), "");
        // Both lamps dark: objects 16 (colour 2) and 18 (colour 4).
        EXPECT_EQ(pixelAt(image, buffer, 288, 170), 2);
        EXPECT_EQ(pixelAt(image, buffer, 303, 180), 4);
    }
    EXPECT_EQ(image.readByte(0x1BBDE), 11);
    EXPECT_EQ(image.readByte(0x1BB8C), 11);
    EXPECT_EQ(image.readByte(0x1BB6D), 0);
    EXPECT_EQ(image.readByte(0x1BB6E), 0);
}

struct DistanceCase {
    const char* name;
    std::uint16_t word;
    std::uint8_t opponentAhead;
    const char* cells;  // sign, then the thousands (':' is ten), hundreds, tens and units
    std::uint8_t thousands, hundreds, tens, units;
};

class DistanceReadout : public testing::TestWithParam<DistanceCase> {};

// Row 23 with y adjustment 4 (line 188); the x adjustment grows by one before each cell: x 44,
// 52, 60, 68, 76.
TEST_P(DistanceReadout, ShowsFiveSixteenthsOfTheWordInDigits) {
    const DistanceCase& c = GetParam();
    ChipRamImage image = cockpit_test::cockpitImage();
    image.writeWord(0x1BC38, c.word);
    image.writeByte(0x1BBB8, c.opponentAhead);
    image.writeByte(0x1BBAF, 4);  // race complete: the lamp is left alone
    drawDistanceReadout(image);
    const std::uint32_t xs[5] = {44, 52, 60, 68, 76};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cellShows(image, kBufferB, static_cast<std::uint8_t>(c.cells[i]), xs[i], 188),
                  "");
    }
    EXPECT_EQ(image.readByte(0x1BB17), c.thousands);
    EXPECT_EQ(image.readByte(0x1BB19), c.hundreds);
    EXPECT_EQ(image.readByte(0x1BB1A), c.tens);
    EXPECT_EQ(image.readByte(0x1BB18), c.units);
    EXPECT_EQ(image.readByte(0x1BBDE), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Words, DistanceReadout,
    testing::Values(
        // 0x2000: (8192 + 2048) >> 2 = 2560.
        DistanceCase{"Ox2000", 0x2000, 0x00, " 2560", 2, 5, 6, 0},
        // 0x7D00: (32000 + 8000) >> 2 = 10000, ten thousands drawn as the code after '9'.
        DistanceCase{"TenThousand", 0x7D00, 0x80, "-:000", 10, 0, 0, 0},
        // 0xFFFF: (65535 + 16383) >> 2 = 20479, masked to 14 bits: 4095.
        DistanceCase{"Masked", 0xFFFF, 0x00, " 4095", 4, 0, 9, 5}),
    [](const testing::TestParamInfo<DistanceCase>& info) { return std::string(info.param.name); });

TEST(DistanceReadout, DrawsOnlyOnEveryFourthHalfTick) {
    ChipRamImage image = cockpit_test::cockpitImage();
    image.writeWord(0x1BC38, 0x2000);
    image.writeByte(0x1BBAC, 2);
    const ChipRamImage before = image;
    drawDistanceReadout(image);
    EXPECT_TRUE(image == before);
}

struct AheadCase {
    const char* name;
    std::uint8_t playerLaps, opponentLaps, playerSegment, opponentSegment;
    std::uint16_t tieWord;
    std::uint8_t linkByte;
    bool ahead;
};

class PositionLamp : public testing::TestWithParam<AheadCase> {};

// The start segment is 3 of 10: segments 5 and 1 lie 2 and 8 past it.
TEST_P(PositionLamp, ShowsWhetherThePlayerLeads) {
    const AheadCase& c = GetParam();
    ChipRamImage image = cockpit_test::cockpitImage();
    image.writeByte(0x1CA32, 3);
    image.writeByte(0x1CA1A, 10);
    image.writeByte(0x1BB20, c.playerLaps);
    image.writeByte(0x1BB21, c.opponentLaps);
    image.writeByte(0x1BB1C, c.playerSegment);
    image.writeByte(0x1BB1D, c.opponentSegment);
    image.writeWord(0x1BC3E, c.tieWord);
    image.writeByte(0x57C3C, c.linkByte);
    drawDistanceReadout(image);
    EXPECT_EQ(image.readByte(0x1BBDE), c.ahead ? 7 : 11);
    // Object 15 (colour 1) when ahead, else 16 (colour 2), in both buffers.
    EXPECT_EQ(pixelAt(image, kBufferA, 290, 170), c.ahead ? 1 : 2);
    EXPECT_EQ(pixelAt(image, kBufferB, 290, 170), c.ahead ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Races, PositionLamp,
    testing::Values(AheadCase{"MoreLaps", 2, 1, 1, 5, 0, 0, true},
                    AheadCase{"FewerLaps", 1, 2, 5, 1, 0, 0, false},
                    AheadCase{"BehindOnSegments", 1, 1, 5, 1, 0, 0, false},
                    AheadCase{"AheadOnSegments", 1, 1, 1, 5, 0, 0, true},
                    AheadCase{"TieWordHighBit", 1, 1, 5, 5, 0x8000, 0, true},
                    AheadCase{"TieLowByteOnlyKeepsTheHighBitClear", 1, 1, 5, 5, 0x0080, 0x80,
                              false},
                    AheadCase{"NoTieBytesTheLinkByte", 1, 1, 5, 5, 0, 0x80, true}),
    [](const testing::TestParamInfo<AheadCase>& info) { return std::string(info.param.name); });

struct BarCase {
    const char* name;
    std::uint16_t speed;
    std::uint16_t bar;
};

class SpeedBar : public testing::TestWithParam<BarCase> {};

// The bar value is (speed - 0x1100) x 0xB700 >> 23 inside 0x1100..0x90FF, less 128 from 128 on;
// from an empty bar it paints pixels 97 .. 96 + value of line 174 in colour 3, and the copies.
TEST_P(SpeedBar, PaintsFromTheLastDrawnValueToTheNewOne) {
    const BarCase& c = GetParam();
    ChipRamImage image = cockpit_test::cockpitImage();
    image.writeWord(0x1BD30, c.speed);
    drawSpeedBar(image);
    EXPECT_EQ(image.readWord(0x1BC18), c.bar);
    EXPECT_EQ(image.readWord(0x1BC20), c.bar);
    for (const std::uint32_t buffer : {kBufferA, kBufferB}) {
        for (const std::uint32_t line : {174u, 175u}) {
            EXPECT_EQ(pixelAt(image, buffer, 96, line), 0);
            for (std::uint32_t x = 97; x <= 96u + c.bar; ++x) {
                ASSERT_EQ(pixelAt(image, buffer, x, line), 3) << x << ", " << line;
            }
            EXPECT_EQ(pixelAt(image, buffer, 97 + c.bar, line), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpeedBar,
                         testing::Values(BarCase{"BelowTheFloor", 0x1000, 0},
                                         BarCase{"AtTheFloor", 0x1100, 0},
                                         BarCase{"Ox5100", 0x5100, 91},  // 0x4000 x 0xB700 >> 23
                                         BarCase{"Full", 0x6A87, 127},   // 22,919 x 46,848 >> 23
                                         BarCase{"WrapsAt128", 0x6A88, 0},
                                         BarCase{"HighestWraps", 0x90FF, 54},  // 182 - 128
                                         BarCase{"AtTheCeiling", 0x9100, 0}),
                         [](const testing::TestParamInfo<BarCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SpeedBar, ADropClearsOnlyThePixelsBetweenTheValues) {
    ChipRamImage image = cockpit_test::cockpitImage();
    image.writeWord(0x1BD30, 0x5100);
    drawSpeedBar(image);
    image.writeWord(0x1BD30, 0x3100);  // 0x2000 x 0xB700 >> 23 = 45
    drawSpeedBar(image);
    for (const std::uint32_t buffer : {kBufferA, kBufferB}) {
        EXPECT_EQ(pixelAt(image, buffer, 141, 175), 3);
        EXPECT_EQ(pixelAt(image, buffer, 142, 175), 0);
    }
    image.writeWord(0x1BD30, 0x1000);
    drawSpeedBar(image);
    for (std::uint32_t x = 97; x <= 187; ++x) {
        ASSERT_EQ(pixelAt(image, kBufferA, x, 174), 0) << x;
    }
    // An unchanged value draws nothing at all.
    const ChipRamImage before = image;
    drawSpeedBar(image);
    EXPECT_TRUE(image == before);
}

TEST(CockpitReadoutState, CopiesExactlyTheReadOutsInputs) {
    ChipRamImage source;
    for (std::uint32_t a = 0x1B000; a < 0x1E000; ++a) {
        source.writeByte(a, static_cast<std::uint8_t>(a * 7 + 1));
    }
    for (std::uint32_t a = 0x57000; a < 0x5E000; ++a) {
        source.writeByte(a, static_cast<std::uint8_t>(a * 5 + 3));
    }
    ChipRamImage target;
    copyCockpitReadoutState(target, source);
    std::set<std::uint32_t> copied = {0x1BB20, 0x1BB21, 0x1BB1C, 0x1BB1D, 0x1CA32, 0x1CA1A, 0x57C3C,
                                      0x1BBB2, 0x1BBB8, 0x1BBAC, 0x1BBAF, 0x1CA20, 0x5D724, 0x1BC38,
                                      0x1BC39, 0x1BC3E, 0x1BC3F, 0x1BD30, 0x1BD31};
    for (std::uint32_t a = 0x1C908; a < 0x1C908 + 72; ++a) {
        copied.insert(a);
    }
    for (std::uint32_t a = 0; a < ChipRamImage::kSize; ++a) {
        const std::uint8_t expected = copied.count(a) != 0 ? source.readByte(a) : 0;
        ASSERT_EQ(target.readByte(a), expected) << std::hex << a;
    }
}

}  // namespace
}  // namespace tvn
