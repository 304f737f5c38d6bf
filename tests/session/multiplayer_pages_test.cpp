// The local championship's pages with two and with eight players: a PNG golden of every page
// kind, and the rules behind them (portraits, page modes, refusals).
#include "session/multiplayer_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/synthetic_screens.h"
#include "fixtures/thrown_message.h"
#include "session/competition_drawing.h"
#include "session/front_end_image.h"
#include "session/local_championship.h"
#include "session/page_golden.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
namespace screens = fixtures::synthetic_screens;

constexpr std::uint32_t kFinishFlags = 0x1BBB4;
constexpr std::uint32_t kPlayers = 0x5EB76;  // additional local players
constexpr std::uint32_t kCurrentDriver = 0x5EB79;
constexpr std::uint32_t kPageMode = 0x1BB6E;

constexpr const char* kNames[8] = {"ROSA", "TOM", "J.P.", "MAREK", "IDA", "SAM", "LOU", "BEA"};

// A championship of `drivers` local drivers (named, from driver 11 down) in division 2, with
// `halves` halves played: in the first half of a round the even drivers beat the pace car with
// the fastest lap, in the second half every driver loses and the odd ones take the lap.
ChipRamImage championship(std::uint8_t drivers, int halves) {
    ChipRamImage image = test::frontEndImage();
    // The synthetic driver table keeps a marker in each entry's first byte, which the pages draw
    // before the name: a space here, also in the copy the pace cars are taken from.
    for (std::uint32_t d = 0; d < 12; ++d) {
        image.writeByte(0x1ECAA + 16 * d, ' ');
        image.writeByte(0x7A91A + 16 * d, ' ');
    }
    for (std::uint32_t p = 0; p < drivers; ++p) {
        const std::string_view name = kNames[p];
        for (std::uint32_t k = 0; k < 12; ++k) {
            image.writeByte(0x1ECAB + 16 * (11 - p) + k,
                            static_cast<std::uint8_t>(k < name.size() ? name[k] : ' '));
        }
    }
    image.writeByte(kPlayers, static_cast<std::uint8_t>(drivers - 1));
    image.writeByte(0x1C9CE, 2);
    startLocalChampionshipRound(image);
    for (int half = 0; half < halves; ++half) {
        do {
            prepareLocalFixtureRace(image);
            const std::uint8_t driver = image.readByte(kCurrentDriver);
            const bool firstHalf = image.readByte(0x5EB77) == 1;
            image.writeByte(kFinishFlags, firstHalf ? (driver % 2 == 0 ? 0x00 : 0xC0)
                                                    : (driver % 2 == 0 ? 0xC0 : 0x80));
            recordLocalFixture(image);
        } while (nextLocalFixture(image));
        awardLocalRecordHolders(image);
        if (finishLocalHalfRound(image) == LocalHalfEnd::RoundOver) {
            startLocalChampionshipRound(image);
        }
    }
    return image;
}

// The next race set up.
ChipRamImage nextFixture(std::uint8_t drivers, int halves) {
    ChipRamImage image = championship(drivers, halves);
    prepareLocalFixtureRace(image);
    return image;
}

// Race times and best laps of the local drivers, the race record to driver 10 and no lap record.
void setTimes(ChipRamImage& image, std::uint8_t drivers) {
    for (std::uint32_t p = 0; p < drivers; ++p) {
        const std::uint32_t d = 11 - p;
        image.writeByte(0x1C908 + d, 0);
        image.writeByte(0x1C920 + d, static_cast<std::uint8_t>(0x40 + p));
        image.writeByte(0x1C938 + d, static_cast<std::uint8_t>(0x10 * p));
        image.writeByte(0x1C908 + 12 + d, 2);
        image.writeByte(0x1C920 + 12 + d,
                        static_cast<std::uint8_t>(p < 5 ? 0x05 + p : 0x10 + p - 5));
        image.writeByte(0x1C938 + 12 + d, 0x50);
    }
    image.writeByte(0x1CA24, 10);
    image.writeByte(0x1CA23, 0);
}

struct GoldenCase {
    const char* name;
    std::uint8_t drivers;
    int halves;
    bool raceRun;
    std::uint32_t kind;
    std::int32_t league;
};

class MultiplayerGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(MultiplayerGolden, MatchesTheReviewedPicture) {
    const GoldenCase& c = GetParam();
    ChipRamImage image = nextFixture(c.drivers, c.halves);
    if (c.raceRun) {
        image.writeByte(kFinishFlags, 0x40);
        recordLocalFixture(image);
    }
    if (c.kind >= 4) {
        setTimes(image, c.drivers);
    }
    const ChipRamImage before = image;
    const runtime::NativeMenuImage page = composeMultiplayerPage(image, c.kind, -1, c.league, 0);
    EXPECT_EQ(test::compareWithPageGolden(std::string("multiplayer_") + c.name, page), "");
    EXPECT_TRUE(image == before) << "a page build reads the image only";
}

INSTANTIATE_TEST_SUITE_P(Pages, MultiplayerGolden,
                         testing::Values(GoldenCase{"two_fixture", 2, 0, false, 0, -1},
                                         GoldenCase{"eight_fixture_super", 8, 1, false, 1, 11},
                                         GoldenCase{"eight_fixture_result", 8, 1, true, 2, -1},
                                         GoldenCase{"two_fixture_result", 2, 2, true, 2, -1},
                                         GoldenCase{"eight_totals", 8, 6, false, 3, -1},
                                         GoldenCase{"two_totals", 2, 1, false, 3, -1},
                                         GoldenCase{"two_times", 2, 1, false, 4, -1},
                                         GoldenCase{"two_round_standings", 2, 2, false, 5, -1},
                                         GoldenCase{"eight_round_standings", 8, 2, false, 5, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MultiplayerPage, NeedsTwoToEightPlayersAndItsOwnKinds) {
    ChipRamImage image = nextFixture(2, 0);
    for (const std::uint8_t players : {0, 8, 255}) {
        image.writeByte(kPlayers, players);
        EXPECT_EQ(invalidArgumentOf([&] { composeMultiplayerPage(image, 0, -1, -1, 0); }),
                  "Native multiplayer requires two through eight players")
            << int(players);
    }
    image.writeByte(kPlayers, 1);
    EXPECT_EQ(invalidArgumentOf([&] { composeMultiplayerPage(image, 6, -1, -1, 0); }),
              "Page is not a native multiplayer screen");
    image.writeByte(0x1CA0E + image.readByte(0x1BC5B) + 1, 12);
    EXPECT_EQ(invalidArgumentOf([&] { composeMultiplayerPage(image, 3, -1, -1, 0); }),
              "Multiplayer driver outside original range");
}

// The driver at the wheel, or every driver in link mode, shows the player's portrait in their
// own colour with their own name; any other driver the pace car's original portrait.
TEST(MultiplayerPortrait, ShowsThePlayersPortraitInTheDriversColourOrThePaceCar) {
    ChipRamImage image = nextFixture(8, 0);
    image.writeByte(kCurrentDriver, 9);
    image.writeByte(0x59140, 3);
    image.writeByte(0x59141, 5);
    const screens::SlotPosition slot = screens::slotPosition(12);
    const auto pixel = [&](const MenuPixels& pixels, std::uint32_t i, std::uint32_t j) {
        return pixels[(slot.y + j) * 320 + slot.x + i];
    };

    MenuPixels own{};
    drawMultiplayerPortrait(image, own, 9, 12);
    EXPECT_EQ(pixel(own, 20, 20), screens::portraitIndex(11, 20, 20)) << "kept by the mask";
    EXPECT_EQ(pixel(own, 5, 50), screens::kPlayerColours[9]) << "the shirt in the colour";
    EXPECT_EQ(pixel(own, 0, 50), 15) << "the frame is kept";

    for (const auto& [driver, paceCar] : {std::pair{8u, 3u}, {7u, 5u}}) {
        MenuPixels pace{};
        drawMultiplayerPortrait(image, pace, driver, 12);
        MenuPixels expected{};
        drawDriverPortrait(image, expected, paceCar, 12, 0);
        EXPECT_TRUE(pace == expected) << driver;
    }
    image.writeByte(0x57C3C, 1);  // link mode: every driver is a player
    MenuPixels linked{};
    drawMultiplayerPortrait(image, linked, 8, 12);
    EXPECT_EQ(pixel(linked, 5, 50), screens::kPlayerColours[8]);

    EXPECT_EQ(invalidArgumentOf([&] { drawMultiplayerPortrait(image, linked, 12, 12); }),
              "Multiplayer portrait outside original range");
}

TEST(MultiplayerPageMode, SetsThePageModeByteForEachKind) {
    struct Case {
        const char* name;
        std::uint32_t kind;
        std::uint8_t records;
        std::uint8_t winner;
        std::uint8_t lapHolder;
        std::uint8_t mode;
        std::uint8_t result;
    };
    // Driver 9 at the wheel; pace car 0 is original driver 3, pace car 1 the player's (11).
    const Case cases[] = {
        {"totals", 3, 0, 0, 0, 4, 0},
        {"times", 4, 0x41, 0, 0, 4, 1},
        {"round standings", 5, 0, 0, 0, 4, 2},
        {"fixture without records", 0, 0, 0, 0, 0, 0},
        {"fixture with records", 1, 0xC0, 0, 0, 4, 0x40},
        {"result on a record track", 2, 0x01, 9, 9, 4, 0},
        {"result without a player portrait", 2, 0, 8, 6, 4, 0},
        {"result won by the driver", 2, 0, 9, 6, 0, 0},
        {"result lapped by the driver", 2, 0, 8, 9, 0, 0},
        {"result won by a pace car shown as the player", 2, 0, 7, 6, 0, 0},
        {"another kind takes the value", 9, 0, 0, 0, 0x33, 0x33},
    };
    for (const Case& c : cases) {
        ChipRamImage image = test::frontEndImage();
        image.writeByte(kCurrentDriver, 9);
        image.writeByte(0x59140, 3);
        image.writeByte(0x59141, 11);
        image.writeByte(0x1BBB1, c.records);
        image.writeByte(0x1CA25, c.winner);
        image.writeByte(0x1CA26, c.lapHolder);
        image.writeByte(kPageMode, 0x77);
        EXPECT_EQ(selectMultiplayerPageMode(image, c.kind, 0x33), c.result) << c.name;
        EXPECT_EQ(image.readByte(kPageMode), c.mode) << c.name;
    }
    ChipRamImage linked = test::frontEndImage();
    linked.writeByte(0x57C3C, 1);
    linked.writeByte(0x59140, 3);
    linked.writeByte(0x59141, 3);
    linked.writeByte(0x1CA25, 8);
    linked.writeByte(0x1CA26, 6);
    selectMultiplayerPageMode(linked, 2, 0);
    EXPECT_EQ(linked.readByte(kPageMode), 0) << "in link mode every portrait is a player's";
}

}  // namespace
}  // namespace tvn
