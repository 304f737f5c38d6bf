#include "session/season_rounds.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "fixtures/thrown_message.h"
#include "session/front_end_image.h"
#include "session/season_end.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using test::frontEndImage;
using test::seedGenerator;

using test::kLadder;
using test::kLaps;
using test::kPoints;
using test::kRaces;
using test::kStandings;
using test::kWins;
constexpr std::uint32_t kPerformance = 0x1C9D2;

std::array<std::uint8_t, 12> row(const ChipRamImage& image, std::uint32_t address) {
    std::array<std::uint8_t, 12> bytes{};
    for (std::uint32_t k = 0; k < 12; ++k) {
        bytes[k] = image.readByte(address + k);
    }
    return bytes;
}

using Row = std::array<std::uint8_t, 12>;

// A season under way: the new-game state with the season started.
ChipRamImage startedSeason() {
    ChipRamImage image = frontEndImage();
    startSeason(image);
    return image;
}

// The same with fixture tables in which round 0 pairs ladder offsets 0 and 1, so that a player
// at offset 2 (a new one) sits round 0 out: rounds (0, 1), (1, 2), (0, 2), (1, 0), (2, 1),
// (2, 0).
ChipRamImage startedSeasonWithoutThePlayerInRoundZero() {
    ChipRamImage image = startedSeason();
    const std::uint8_t first[6] = {0, 1, 0, 1, 2, 2};
    const std::uint8_t second[6] = {1, 2, 2, 0, 1, 0};
    image.copyIn(0x5ABC8, first);
    image.copyIn(0x5ABCE, second);
    return image;
}

TEST(StartSeason, SetsUpSixRoundsAndTheRoundClocks) {
    ChipRamImage image = frontEndImage();
    image.writeByte(0x1CA23, 5);
    image.writeByte(0x1CA24, 6);
    startSeason(image);
    EXPECT_EQ(image.readByte(0x5EB78), 6);
    EXPECT_EQ(image.readByte(0x5EB7B), 0);
    for (std::uint32_t a = 0x1C908; a <= 0x1C917; ++a) {
        EXPECT_EQ(image.readByte(a), 9) << std::hex << a;
    }
    for (std::uint32_t a = 0x1C918; a <= 0x1C94F; ++a) {
        EXPECT_EQ(image.readByte(a), 0) << std::hex << a;
    }
    EXPECT_EQ(image.readByte(0x1CA23), 0);
    EXPECT_EQ(image.readByte(0x1CA24), 0);
    EXPECT_EQ(image.readByte(0x1CA34), 128) << "the league record is encoded";
}

using test::ImageRefusal;
using Refusal = ImageRefusal;

class SeasonRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(SeasonRefusals, FailWithTheirMessage) {
    EXPECT_EQ(test::refusalMessage(startedSeason(), GetParam()), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeasonRefusals,
    testing::Values(
        Refusal{"DivisionFourAtStart", [](ChipRamImage& i) { i.writeByte(0x1C9CE, 4); },
                startSeason, "Invalid native season context"},
        Refusal{"LeagueOneAtStart", [](ChipRamImage& i) { i.writeByte(0x1C9D0, 1); }, startSeason,
                "Invalid native season context"},
        Refusal{"LocalPlayersAtStart", [](ChipRamImage& i) { i.writeByte(0x5EB76, 1); },
                startSeason, "Native seasons require one local player"},
        Refusal{"LinkModeInARound", [](ChipRamImage& i) { i.writeByte(0x57C3C, 1); },
                runSeasonRound, "Native seasons require one local player"},
        Refusal{"RoundSix",
                [](ChipRamImage& i) {
                    i.writeByte(0x1CA35, 6);
                    i.writeByte(0x5EB78, 7);
                },
                [](ChipRamImage& i) { findPlayerFixture(i); }, "Invalid original season round"},
        Refusal{"PairingOfDivisionFour", [](ChipRamImage& i) { i.writeByte(0x1BB5F, 4); },
                prepareSeasonPairing, "Invalid season division"},
        Refusal{"StandingsOfDivisionFour", [](ChipRamImage& i) { i.writeByte(0x1BB5F, 4); },
                sortDivisionStandings, "Invalid season division"},
        Refusal{"ForfeitWithLocalPlayers", [](ChipRamImage& i) { i.writeByte(0x5EB76, 2); },
                forfeitSeason, "Season forfeit requires one local player"}),
    [](const auto& info) { return std::string(info.param.name); });

// Round 0 of a new season with the generator at state 0, worked by hand from the rules. The
// generator (state x 1,664,525 + 1,013,904,223, output the top byte) then gives 60, 71, 209,
// 170, 98, 159, 87, 163, 129, 148, 203, 188 for the performance values of drivers 11 down to 0:
// value = (output AND 63) + base, base = 100 - 3 x driver, so drivers 0..11 get 160, 108, 114,
// 92, 123, 108, 113, 113, 118, 90, 77, 127. Round 0 pairs ladder offsets 0 and 1 of each
// division:
// - division 0, drivers 9 and 10: output 157 (below 160: outcome 0); 77 < 90 inverts it to
//   192: driver 9 wins and sets the fastest lap. Sorting 9, 10, 11: 10 and 11 are level, output
//   226 is even, no swap.
// - division 1, drivers 6 and 7: output 1 (outcome 0); 113 = 113, the extra output 131 is odd,
//   no inversion: driver 7 wins with the fastest lap. Sorting 6, 7, 8: 7 passes 6; 6 and 8 are
//   level, 181 is odd, they swap; next pass 8 and 6, 79 odd, swap back; next pass 98 even: 7, 6,
//   8.
// - division 2, drivers 3 and 4: output 165 (outcome 64); 123 > 92, no inversion: 4 wins, 3
//   takes the fastest lap. Sorting 3, 4, 5: 4 (2 points) passes 3 (1 point): 4, 3, 5.
// - division 3, drivers 0 and 1: output 134 (outcome 0); 108 < 160 inverts: 0 wins both.
//   Sorting 0, 1, 2: 1 and 2 are level, 138 is even, no swap.
// That is 22 draws; the generator ends at state 0x8AAD3456.
TEST(RunSeasonRound, DecidesRoundZeroAsWorkedByHand) {
    ChipRamImage image = startedSeasonWithoutThePlayerInRoundZero();
    seedGenerator(image, 0);
    runSeasonRound(image);

    EXPECT_EQ(row(image, kPerformance),
              (Row{160, 108, 114, 92, 123, 108, 113, 113, 118, 90, 77, 127}));
    EXPECT_EQ(row(image, kWins), (Row{1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(row(image, kLaps), (Row{1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(row(image, kRaces), (Row{1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0}));
    EXPECT_EQ(row(image, kPoints), (Row{3, 0, 0, 1, 2, 0, 0, 3, 0, 3, 0, 0}));
    EXPECT_EQ(row(image, kStandings), (Row{0, 1, 2, 4, 3, 5, 7, 6, 8, 9, 10, 11}));
    EXPECT_EQ(row(image, kLadder), (Row{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}))
        << "the ladder moves only at the season's end";
    EXPECT_EQ(image.readLong(0x625A2), 0x8AAD3456u);
    EXPECT_EQ(image.readByte(0x625A6), 0x8A);
    // The player's division's race: driver 9 won with the fastest lap.
    EXPECT_EQ(image.readByte(0x1CA25), 9);
    EXPECT_EQ(image.readByte(0x1CA26), 9);
    // What the last division's steps leave: its race 0 v 1 (outcome 192), its positions, the
    // sort's last pass (no swap, last compared position 1) and the last driver moved up (4, in
    // division 2).
    EXPECT_EQ(image.readByte(0x1BB5F), 3);
    EXPECT_EQ(image.readByte(0x1BC5B), 0);
    EXPECT_EQ(image.readByte(0x1BC59), 3);
    EXPECT_EQ(image.readByte(0x1CA27), 0);
    EXPECT_EQ(image.readByte(0x1CA28), 1);
    EXPECT_EQ(image.readByte(0x1BBF7), 192);
    EXPECT_EQ(image.readByte(0x1BB19), 0);
    EXPECT_EQ(image.readByte(0x1BB18), 1);
    EXPECT_EQ(image.readByte(0x1BB1A), 4);
    EXPECT_EQ(image.readByte(0x5EB79), 11);
}

// The player's own race is decided by its finish flags (bit 7 the opponent won, bit 6 the
// opponent's fastest lap), whichever side of the fixture the player is on, without a
// comparison of performance values.
struct PlayerRace {
    const char* name;
    std::uint8_t first;
    std::uint8_t second;
    std::uint8_t finishFlags;
    std::uint8_t winner;
    std::uint8_t fastest;
};

class PlayerRaces : public testing::TestWithParam<PlayerRace> {};

TEST_P(PlayerRaces, FollowTheFinishFlags) {
    const PlayerRace& c = GetParam();
    ChipRamImage image = startedSeason();
    image.writeByte(0x1CA27, c.first);
    image.writeByte(0x1CA28, c.second);
    image.writeByte(0x1BBB4, c.finishFlags);
    image.writeByte(0x1BB5F, 0);
    // Performance values that would decide otherwise.
    image.writeByte(kPerformance + 10, 200);
    image.writeByte(kPerformance + 11, 1);
    decideSeasonRace(image);
    EXPECT_EQ(image.readByte(0x1CA25), c.winner);
    EXPECT_EQ(image.readByte(0x1CA26), c.fastest);
    EXPECT_EQ(image.readByte(kWins + c.winner), 1);
    EXPECT_EQ(image.readByte(kLaps + c.fastest), 1);
    EXPECT_EQ(image.readByte(kRaces + 10), 1);
    EXPECT_EQ(image.readByte(kRaces + 11), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerRaces,
                         testing::Values(PlayerRace{"SecondWinsBoth", 10, 11, 0, 11, 11},
                                         PlayerRace{"SecondLosesBoth", 10, 11, 192, 10, 10},
                                         PlayerRace{"SecondTakesOnlyTheLap", 10, 11, 128, 10, 11},
                                         PlayerRace{"FirstWinsBoth", 11, 10, 0, 11, 11},
                                         PlayerRace{"FirstLosesBoth", 11, 10, 192, 10, 10},
                                         PlayerRace{"FirstTakesOnlyTheWin", 11, 10, 64, 11, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Round 0 of division 0 pairs drivers 9 and 10; round 1 pairs 10 and the player.
TEST(FindPlayerFixture, RunsTheRoundsThePlayerSitsOutThenSetsUpTheRace) {
    ChipRamImage image = startedSeasonWithoutThePlayerInRoundZero();
    ASSERT_TRUE(findPlayerFixture(image));
    EXPECT_EQ(image.readByte(0x1CA35), 1);
    EXPECT_EQ(image.readByte(0x5EB7B), 1);
    EXPECT_EQ(image.readWord(0x57C72), 1);
    EXPECT_EQ(image.readByte(kRaces + 9), 1) << "round 0 was run";
    EXPECT_EQ(image.readByte(kRaces + 11), 0);
    EXPECT_EQ(image.readByte(0x1CA29), 10) << "the opponent";
    EXPECT_EQ(image.readByte(0x1BBB1), 192);
    // Division 0, odd round: entry 1, track 1 and its Normal-league variant 0x31.
    EXPECT_EQ(image.readByte(0x1CA33), 1);
    EXPECT_EQ(image.readByte(0x1CA21), 0x31);
    // The track's records are loaded: the default entry's name and 1:30.00.
    for (std::uint32_t k = 0; k < 12; ++k) {
        EXPECT_EQ(image.readByte(0x5EC48 + k), "NOBODY YET  "[k]);
        EXPECT_EQ(image.readByte(0x5EC55 + k), "NOBODY YET  "[k]);
    }
    EXPECT_EQ(image.readByte(0x1C916), 0x01);
    EXPECT_EQ(image.readByte(0x1C92E), 0x30);
    EXPECT_EQ(image.readByte(0x1BB1B), 128);
}

TEST(FindPlayerFixture, SuperLeagueTakesTheOtherVariant) {
    ChipRamImage image = startedSeasonWithoutThePlayerInRoundZero();
    image.writeByte(0x1C9D0, 11);
    ASSERT_TRUE(findPlayerFixture(image));
    EXPECT_EQ(image.readByte(0x1CA21), 0x30) << "entry 1 XOR 1";
}

TEST(FindPlayerFixture, ForfeitedFixturesRunToTheSeasonsEnd) {
    ChipRamImage image = startedSeason();
    image.writeByte(0x1BB5B, 0x80);
    image.writeByte(0x1BBB4, 192);
    EXPECT_FALSE(findPlayerFixture(image));
    EXPECT_EQ(image.readByte(0x1CA35), 0) << "the round goes back to 0";
    EXPECT_EQ(image.readByte(0x5EB7B), 6);
    EXPECT_EQ(image.readByte(kRaces + 11), 4) << "the player's four fixtures were decided";
    EXPECT_EQ(image.readByte(kWins + 11), 0);
}

// Forfeiting at round 1 loses the player's four fixtures (rounds 1, 2, 4, 5) with the
// opponent's fastest lap, while the other races of every round are decided as usual.
TEST(ForfeitSeason, LosesEveryRemainingFixtureOfThePlayer) {
    ChipRamImage image = startedSeason();
    ASSERT_TRUE(findPlayerFixture(image));
    forfeitSeason(image);
    EXPECT_EQ(image.readByte(0x1CA35), 0);
    EXPECT_EQ(image.readByte(0x5EB7B), 6);
    EXPECT_EQ(image.readByte(0x1BB5B), 192);
    EXPECT_EQ(image.readByte(kRaces + 11), 4);
    EXPECT_EQ(image.readByte(kWins + 11), 0);
    EXPECT_EQ(image.readByte(kLaps + 11), 0);
    // Drivers 9 and 10 met each other twice and the player twice each.
    EXPECT_EQ(image.readByte(kRaces + 9), 4);
    EXPECT_EQ(image.readByte(kRaces + 10), 4);
    EXPECT_EQ(image.readByte(kWins + 9) + image.readByte(kWins + 10), 6);
    EXPECT_EQ(image.readByte(kLaps + 9) + image.readByte(kLaps + 10), 6);
    EXPECT_EQ(image.readByte(kStandings + 11), 11) << "the player ends last of the division";
    // Every division played six races.
    std::uint32_t races = 0;
    for (std::uint32_t d = 0; d < 12; ++d) {
        races += image.readByte(kRaces + d);
    }
    EXPECT_EQ(races, 48u);
}

TEST(AdvanceSeasonRound, CarriesTheLowByteOfTheSeasonsCount) {
    ChipRamImage image = startedSeason();
    image.writeWord(0x57C72, 0x00FF);
    advanceSeasonRound(image);
    EXPECT_EQ(image.readWord(0x57C72), 0x0100);
    EXPECT_EQ(image.readByte(0x1CA35), 1);
    EXPECT_EQ(image.readByte(0x5EB7B), 1);
}

// The season's end from standings set by the test: the standings become the ladder, then
// each lower division's first swaps with the last of the division above.
struct SeasonEnd {
    const char* name;
    Row standings;
    std::uint8_t league;
    std::uint8_t division;
    Row ladder;
    std::uint8_t leagueAfter;
    std::uint8_t divisionAfter;
    std::uint8_t endOfSeasonPage;
    bool holesRefilled;
};

class SeasonEnds : public testing::TestWithParam<SeasonEnd> {};

TEST_P(SeasonEnds, MoveTheLadderAndThePlayer) {
    const SeasonEnd& c = GetParam();
    ChipRamImage image = startedSeason();
    image.copyIn(kStandings, c.standings);
    image.writeByte(0x1C9D0, c.league);
    image.writeByte(0x1C9CE, c.division);
    image.writeByte(0x1C9CF, 3);
    applySeasonStandings(image);
    EXPECT_EQ(row(image, kLadder), c.ladder);
    EXPECT_EQ(image.readByte(0x1C9D0), c.leagueAfter);
    EXPECT_EQ(image.readByte(0x1C9CE), c.divisionAfter);
    EXPECT_EQ(image.readByte(0x593F6), c.endOfSeasonPage);
    EXPECT_EQ(image.readByte(0x1C9CF), c.holesRefilled ? 10 : 3);
    EXPECT_EQ(image.readByte(0x1BB5F), 255);
    EXPECT_EQ(image.readByte(0x1BB16), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeasonEnds,
    testing::Values(
        // The player wins division 0 and moves up past driver 6, the last of division 1.
        SeasonEnd{"WinningTheBottomDivision",
                  {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 9, 10},
                  0,
                  0,
                  {0, 1, 3, 2, 4, 6, 5, 7, 11, 8, 9, 10},
                  0,
                  1,
                  11,
                  false},
        // Middle of division 2: the player stays there.
        SeasonEnd{"MiddleOfDivisionTwo",
                  {0, 1, 2, 3, 11, 4, 5, 6, 7, 8, 9, 10},
                  0,
                  2,
                  {0, 1, 3, 2, 11, 5, 4, 6, 8, 7, 9, 10},
                  0,
                  2,
                  128,
                  false},
        // Last of division 1: the player goes down into division 0, and a season ending there
        // refills the holes.
        SeasonEnd{"LastOfDivisionOne",
                  {0, 1, 2, 3, 4, 5, 6, 7, 11, 8, 9, 10},
                  0,
                  1,
                  {0, 1, 3, 2, 4, 6, 5, 7, 8, 11, 9, 10},
                  0,
                  0,
                  128,
                  true},
        // Winning the top division of the Normal league: the Super league, division 0, the
        // ladder back in driver order.
        SeasonEnd{"WinningTheNormalLeague",
                  {11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                  0,
                  3,
                  {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                  11,
                  0,
                  11,
                  true},
        // Winning the top division of the Super league changes only the holes left.
        SeasonEnd{"WinningTheSuperLeague",
                  {11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                  11,
                  3,
                  {11, 0, 2, 1, 3, 5, 4, 6, 8, 7, 9, 10},
                  11,
                  3,
                  128,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResetSeason, StartsTheCountersStandingsAndHolesAgain) {
    ChipRamImage image = startedSeason();
    seedGenerator(image, 0);
    runSeasonRound(image);
    image.writeByte(0x1CA36 + 4, 2);
    image.writeByte(0x57C67, 3);
    resetSeason(image);
    EXPECT_EQ(row(image, kWins), Row{});
    EXPECT_EQ(row(image, kPoints), Row{});
    EXPECT_EQ(row(image, kStandings), (Row{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(row(image, 0x1CA36), (Row{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}));
    EXPECT_EQ(image.readByte(0x57C67), 0);
    EXPECT_EQ(image.readWord(0x57C72), 0);
}

}  // namespace
}  // namespace tvn
