#include "session/local_championship.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "fixtures/thrown_message.h"
#include "session/front_end_image.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using test::frontEndImage;
using test::hexBytes;
using test::seedGenerator;

using test::kLaps;
using test::kPoints;
using test::kRaces;
using test::kStandings;
using test::kWins;
constexpr std::uint32_t kFinishFlags = 0x1BBB4;  // bit 7 the pace car won, bit 6 its lap

// A championship of `drivers` local drivers in `division`, its first round started.
ChipRamImage championship(std::uint8_t drivers, std::uint8_t division = 0) {
    ChipRamImage image = frontEndImage();
    image.writeByte(0x5EB76, static_cast<std::uint8_t>(drivers - 1));
    image.writeByte(0x1C9CE, division);
    startLocalChampionshipRound(image);
    return image;
}

// One half as the menus run it: each fixture's race set up, run with the finish flags
// `flags(driver, half)`, recorded; then the record holders and the end of the half.
LocalHalfEnd playHalf(ChipRamImage& image,
                      const std::function<std::uint8_t(std::uint8_t, std::uint8_t)>& flags,
                      std::vector<std::uint8_t>* drivers = nullptr) {
    do {
        prepareLocalFixtureRace(image);
        const std::uint8_t driver = image.readByte(0x5EB79);
        if (drivers != nullptr) {
            drivers->push_back(driver);
        }
        image.writeByte(kFinishFlags, flags(driver, image.readByte(0x5EB77)));
        recordLocalFixture(image);
    } while (nextLocalFixture(image));
    awardLocalRecordHolders(image);
    return finishLocalHalfRound(image);
}

std::vector<std::uint8_t> standings(const ChipRamImage& image, std::uint32_t first) {
    std::vector<std::uint8_t> order;
    for (std::uint32_t p = first; p < 12; ++p) {
        order.push_back(image.readByte(kStandings + p));
    }
    return order;
}

TEST(LocalChampionship, TwoDriversTakeTurnsFromDriverElevenAndFastestLapsBreakTies) {
    ChipRamImage image = championship(2);
    std::vector<std::uint8_t> order;
    // First half, against pace car 1: the pace car beats driver 11 with the fastest lap, and
    // beats driver 10, who takes the fastest lap.
    const auto firstHalf = [](std::uint8_t driver, std::uint8_t) -> std::uint8_t {
        return driver == 11 ? 0xC0 : 0x80;
    };
    EXPECT_EQ(playHalf(image, firstHalf, &order), LocalHalfEnd::SecondHalfFollows);
    EXPECT_EQ(order, (std::vector<std::uint8_t>{11, 10}));
    EXPECT_EQ(image.readByte(0x5EB77), 0) << "the second half follows";
    EXPECT_EQ(image.readByte(0x1C908), 9) << "the round's times are cleared again";
    // Second half, against pace car 0: both drivers win with the fastest lap.
    order.clear();
    EXPECT_EQ(playHalf(
                  image, [](std::uint8_t, std::uint8_t) { return std::uint8_t{0}; }, &order),
              LocalHalfEnd::RoundOver);
    EXPECT_EQ(order, (std::vector<std::uint8_t>{11, 10}));
    // Both won one fixture; driver 10 has two fastest laps (4 points), driver 11 one (3).
    EXPECT_EQ(image.readByte(kWins + 11), 1);
    EXPECT_EQ(image.readByte(kWins + 10), 1);
    EXPECT_EQ(image.readByte(kPoints + 11), 3);
    EXPECT_EQ(image.readByte(kPoints + 10), 4);
    EXPECT_EQ(standings(image, 10), (std::vector<std::uint8_t>{10, 11}));
    // The pace cars count as entries 1 and 0.
    EXPECT_EQ(image.readByte(kWins + 1), 2);
    EXPECT_EQ(image.readByte(kLaps + 1), 1);
    EXPECT_EQ(image.readByte(kRaces + 1), 2);
    EXPECT_EQ(image.readByte(kRaces + 0), 2);
    EXPECT_EQ(image.readByte(kWins + 0), 0);
    EXPECT_EQ(image.readByte(0x57C67), 1) << "one round played";
    EXPECT_EQ(image.readByte(0x5EB77), 0xFF);
}

// Eight drivers, 11 down to 4. First half: even drivers win with the fastest lap, odd ones lose
// both. Second half: drivers 8..11 lose but take the lap, 4..7 win without it. So 4 and 6 have
// 2 wins and 1 lap (5 points), 8 and 10 one win and two laps (4), 5 and 7 one win (2), 9 and 11
// one lap (1); equal points and wins put the higher driver number first.
TEST(LocalChampionship, EightDriversRaceAFullRound) {
    ChipRamImage image = championship(8);
    const auto flags = [](std::uint8_t driver, std::uint8_t half) -> std::uint8_t {
        if (half == 1) {
            return driver % 2 == 0 ? 0x00 : 0xC0;
        }
        return driver >= 8 ? 0x80 : 0x40;
    };
    std::vector<std::uint8_t> order;
    EXPECT_EQ(playHalf(image, flags, &order), LocalHalfEnd::SecondHalfFollows);
    EXPECT_EQ(order, (std::vector<std::uint8_t>{11, 10, 9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(playHalf(image, flags), LocalHalfEnd::RoundOver);
    EXPECT_EQ(standings(image, 4), (std::vector<std::uint8_t>{6, 4, 10, 8, 7, 5, 11, 9}));
    EXPECT_EQ(image.readByte(kWins + 1), 4);
    EXPECT_EQ(image.readByte(kLaps + 1), 4);
    EXPECT_EQ(image.readByte(kWins + 0), 4);
    EXPECT_EQ(image.readByte(kLaps + 0), 4);
    EXPECT_EQ(image.readByte(0x1BC5B), 4);
    EXPECT_EQ(image.readByte(0x1BC59), 12);
}

// The track of each half: division x 2 + (1 - half), its variant XOR 1 in the Super league.
TEST(PrepareLocalFixtureRace, SetsUpTheHalfsTrackAndPaceCar) {
    ChipRamImage image = championship(3, 2);
    prepareLocalFixtureRace(image);
    EXPECT_EQ(image.readByte(0x1CA33), 4);
    EXPECT_EQ(image.readByte(0x1CA21), 0x34);
    EXPECT_EQ(image.readByte(0x1CA29), 1);
    EXPECT_EQ(image.readByte(0x1CA27), 11);
    EXPECT_EQ(image.readByte(0x1CA28), 1);
    EXPECT_EQ(image.readByte(0x1BBB1), 192);
    EXPECT_EQ(image.readByte(0x57C62), 17);
    EXPECT_EQ(image.readByte(0x1BB5F), 2);
    EXPECT_EQ(image.readByte(0x1BB1B), 128) << "the track's records were loaded";

    image.writeByte(0x5EB77, 0);
    image.writeByte(0x1C9D0, 11);
    prepareLocalFixtureRace(image);
    EXPECT_EQ(image.readByte(0x1CA33), 5);
    EXPECT_EQ(image.readByte(0x1CA21), 0x34) << "entry 5 XOR 1";
    EXPECT_EQ(image.readByte(0x1CA29), 0);
}

// In division 0 the pace cars are the division's first driver (9) and the next (10), without
// a draw. Elsewhere a walk: from state 0 the generator gives 60 (even) then 71 (odd); division
// 2 starts at position 3 and the walk at 0: pace car 1 takes s = 0 + 0 -> 1 (driver 4), pace
// car 0 takes s = 1 + 1 = 2 -> 0 (driver 3).
TEST(ChoosePaceCars, TakesTheDivisionsDrivers) {
    ChipRamImage image = championship(2);
    EXPECT_EQ(image.readByte(0x59141), 10);
    EXPECT_EQ(image.readByte(0x59140), 9);
    EXPECT_EQ(hexBytes(image, 0x1ECBA, 16).substr(6), hexBytes(image, 0x7A91A + 160, 16).substr(6));
    EXPECT_EQ(hexBytes(image, 0x1ECAA, 16).substr(6), hexBytes(image, 0x7A91A + 144, 16).substr(6));
    EXPECT_EQ(image.readByte(0x1ED8B), image.readByte(0x7A9FA + 10));
    EXPECT_EQ(image.readByte(0x5EB78), 2) << "fixtures per half";

    ChipRamImage walk = frontEndImage();
    walk.writeByte(0x5EB76, 1);
    walk.writeByte(0x1C9CE, 2);
    walk.writeByte(0x5EB7E, 0);
    seedGenerator(walk, 0);
    choosePaceCars(walk);
    EXPECT_EQ(walk.readByte(0x59141), 4);
    EXPECT_EQ(walk.readByte(0x59140), 3);
    EXPECT_EQ(walk.readByte(0x5EB7E), 0);
    EXPECT_EQ(walk.readByte(0x5EB77), 1);
}

// Leaving a half early: every remaining fixture counts as won by the pace car with its lap.
TEST(CompleteLocalRound, GivesTheRemainingFixturesToThePaceCar) {
    ChipRamImage image = championship(3);
    prepareLocalFixtureRace(image);
    image.writeByte(kFinishFlags, 0);
    recordLocalFixture(image);
    ASSERT_TRUE(nextLocalFixture(image));
    completeLocalRound(image);
    EXPECT_EQ(image.readByte(kWins + 11), 1);
    EXPECT_EQ(image.readByte(kRaces + 10), 1);
    EXPECT_EQ(image.readByte(kRaces + 9), 1);
    EXPECT_EQ(image.readByte(kWins + 10) + image.readByte(kLaps + 10), 0);
    EXPECT_EQ(image.readByte(kWins + 9) + image.readByte(kLaps + 9), 0);
    EXPECT_EQ(image.readByte(kWins + 1), 2);
    EXPECT_EQ(image.readByte(kLaps + 1), 2);
    EXPECT_EQ(image.readByte(0x1CA35), 0);
    EXPECT_EQ(image.readByte(0x1BB5B), 192);
    EXPECT_EQ(standings(image, 9), (std::vector<std::uint8_t>{11, 10, 9}));
}

TEST(FinishLocalHalfRound, TheFourthRoundResetsTheSeason) {
    ChipRamImage image = championship(2);
    image.writeByte(0x1CA36 + 11, 3);
    image.writeByte(kWins + 11, 5);
    image.writeByte(0x57C67, 3);
    image.writeByte(0x5EB77, 0);
    EXPECT_EQ(finishLocalHalfRound(image), LocalHalfEnd::SeasonOver);
    EXPECT_EQ(image.readByte(0x57C67), 0);
    EXPECT_EQ(image.readByte(kWins + 11), 0);
    for (std::uint32_t d = 0; d < 12; ++d) {
        EXPECT_EQ(image.readByte(0x1CA36 + d), 10) << "driver " << d;
    }
}

TEST(AwardLocalRecordHolders, TheHoldersScoreAWinAndALap) {
    ChipRamImage image = championship(2);
    image.writeByte(0x1CA24, 10);
    image.writeByte(0x1CA23, 11);
    awardLocalRecordHolders(image);
    EXPECT_EQ(image.readByte(kWins + 10), 1);
    EXPECT_EQ(image.readByte(kLaps + 11), 1);
    EXPECT_EQ(standings(image, 10), (std::vector<std::uint8_t>{10, 11}));
}

TEST(SortLocalStandings, TiesGoToTheHigherDriverNumberWithoutADraw) {
    ChipRamImage image = championship(4);
    const std::string generator = hexBytes(image, 0x625A2, 5);
    sortLocalStandings(image);
    EXPECT_EQ(standings(image, 8), (std::vector<std::uint8_t>{11, 10, 9, 8}));
    EXPECT_EQ(hexBytes(image, 0x625A2, 5), generator);
}

using test::ImageRefusal;
using Refusal = ImageRefusal;

class LocalChampionshipRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(LocalChampionshipRefusals, FailWithTheirMessage) {
    EXPECT_EQ(test::refusalMessage(championship(3), GetParam()), GetParam().message);
}

constexpr auto kSetUp = "Local championship requires two through eight drivers";

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalChampionshipRefusals,
    testing::Values(
        Refusal{"OnePlayer", [](ChipRamImage& i) { i.writeByte(0x5EB76, 0); },
                startLocalChampionshipRound, kSetUp},
        Refusal{"NinePlayers", [](ChipRamImage& i) { i.writeByte(0x5EB76, 8); }, recordLocalFixture,
                kSetUp},
        Refusal{"LinkMode", [](ChipRamImage& i) { i.writeByte(0x57C3C, 1); }, sortLocalStandings,
                kSetUp},
        Refusal{"DivisionFour", [](ChipRamImage& i) { i.writeByte(0x1C9CE, 4); },
                loadLocalDriverHoles, kSetUp},
        Refusal{"PaceCarBeyondTheLadder",
                [](ChipRamImage& i) {
                    i.writeByte(0x1C9CE, 1);
                    i.writeByte(0x5EB7E, 20);
                },
                choosePaceCars, "Invalid original pace car choice"},
        Refusal{"FixturePastTheLastDriver", [](ChipRamImage& i) { i.writeByte(0x1CA35, 3); },
                selectLocalFixtureDriver, "Invalid local championship fixture"},
        Refusal{"HalfTwo", [](ChipRamImage& i) { i.writeByte(0x5EB77, 2); },
                prepareLocalFixtureRace, "Invalid local championship fixture"},
        Refusal{"RaceHolderTwelve", [](ChipRamImage& i) { i.writeByte(0x1CA24, 12); },
                awardLocalRecordHolders, "Invalid race record holder"},
        Refusal{"LapHolderTwelve", [](ChipRamImage& i) { i.writeByte(0x1CA23, 12); },
                awardLocalRecordHolders, "Invalid lap record holder"},
        Refusal{"StandingsDriverTwelve", [](ChipRamImage& i) { i.writeByte(0x1C9C2 + 10, 12); },
                sortLocalStandings, "Invalid local standings driver"},
        Refusal{"CurrentDriverNotLocal", [](ChipRamImage& i) { i.writeByte(0x5EB79, 8); },
                recordLocalDriverAfterRace, "Invalid local player ID"}),
    [](const auto& info) { return std::string(info.param.name); });

// Race start and exit of driver 10 with an opponent: the race's holes left are the driver's;
// afterwards the driver keeps the car's holes, an unfinished race loses its time and the race's
// holes left come back.
TEST(LocalDriverRaceHooks, CarryTheDriversHolesThroughTheRace) {
    for (const bool finished : {true, false}) {
        ChipRamImage image = championship(2);
        image.writeByte(0x5EB79, 10);
        image.writeByte(0x1CA36 + 10, 6);
        image.writeByte(0x1C9CF, 10);
        image.writeByte(0x1BBB5, 10);  // as the start-up copies it before the driver's holes
        loadLocalDriverHoles(image);
        EXPECT_EQ(image.readByte(0x1C9CF), 6);

        image.writeByte(0x1CA22, 0x80);
        image.writeByte(0x1C9CF, 4);  // two holes more in the race
        image.writeByte(0x1BB20, finished ? 4 : 2);
        image.writeByte(0x1C908 + 22, 0x01);
        image.writeByte(0x1C920 + 22, 0x15);
        image.writeByte(0x1C938 + 22, 0x42);
        recordLocalDriverAfterRace(image);
        EXPECT_EQ(image.readByte(0x1CA36 + 10), 4);
        EXPECT_EQ(image.readByte(0x1C9CF), 10);
        EXPECT_EQ(image.readByte(0x1C920 + 22), finished ? 0x15 : 0) << finished;
        EXPECT_EQ(image.readByte(0x1C938 + 22), finished ? 0x42 : 0) << finished;
    }
}

TEST(LocalDriverRaceHooks, ARaceWithoutOpponentKeepsEverything) {
    ChipRamImage image = championship(2);
    image.writeByte(0x1CA22, 0);
    image.writeByte(0x1C9CF, 3);
    const ChipRamImage before = image;
    recordLocalDriverAfterRace(image);
    EXPECT_TRUE(image == before);
}

TEST(SwapLocalDriverCar, LoadsAndStoresTheDriversBlock) {
    ChipRamImage image = championship(3);
    image.writeByte(0x5EB79, 9);
    const std::uint8_t block[5] = {0x4C, 0x4D, 0x4F, 0x4E, 0x40};
    image.copyIn(0x5FB26 + 45, block);
    swapLocalDriverCar(image, true);
    EXPECT_EQ(hexBytes(image, 0x60C88, 5), "60C88: 4C 4D 4F 4E 40");
    EXPECT_EQ(image.readByte(0x1BB1B), 0x80);
    image.writeByte(0x60C8C, 0x41);
    swapLocalDriverCar(image, false);
    EXPECT_EQ(hexBytes(image, 0x5FB26 + 45, 5), "5FB53: 4C 4D 4F 4E 41");
    EXPECT_EQ(image.readByte(0x1BB1B), 0);
}

}  // namespace
}  // namespace tvn
