// The round line of the fixture pages, read glyph by glyph off the page the front end shows: the
// first a new career's season shows, and every one of a championship's round.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/synthetic_cockpit.h"
#include "session/competition_pages.h"
#include "session/front_end_image.h"
#include "session/menu_test_support.h"
#include "session/multiplayer_pages.h"
#include "session/native_menu_controller.h"

namespace tvn {
namespace {

using Phase = NativeMenuPhase;

constexpr std::uint32_t kRoundsPlayed = 0x5EB7B;
constexpr std::uint32_t kRound = 0x1CA35;
constexpr std::uint32_t kLocalPlayers = 0x5EB76;  // additional local players

// "" when the 8 x 8 cell at (x, y) shows glyph `c` in `colour` over the panel (palette index
// 3), otherwise the first pixel that differs.
std::string cellShows(const runtime::NativeMenuImage& page, std::uint32_t x, std::uint32_t y,
                      char c, std::uint8_t colour) {
    const auto& glyph = fixtures::synthetic::fontGlyph(static_cast<std::uint8_t>(c));
    for (std::uint32_t i = 0; i < 8; ++i) {
        for (std::uint32_t b = 0; b < 8; ++b) {
            const std::uint8_t want = ((glyph[i] >> (7 - b)) & 1) != 0 ? colour : 3;
            const std::uint8_t got = page.pixels[(y + i) * 320 + x + b];
            if (got != want) {
                return std::string("'") + c + "' at (" + std::to_string(x + b) + ", " +
                       std::to_string(y + i) + "): index " + std::to_string(got) + ", not " +
                       std::to_string(want);
            }
        }
    }
    return "";
}

// A new career's season: the first fixture is the player's own, in the first round, so its
// page reads "ROUND 1 OF 6". The round line starts with the page string "ROUND " at column
// 15, row 13, under the yOffset (8 x 11 - 104) mod 256 = 240, so its glyphs stand at
// y = (240 + 104) mod 256 - 8 = 80; the round's digit follows in column 21 (x 147), " OF " in
// columns 22..25 and the count in column 26 (x 182).
TEST(FirstRoundLine, ANewCareersFirstFixtureIsRoundOneOfSix) {
    ChipRamImage image = test::frontEndImage();
    NativeMenuController controller(image);
    controller.setNavigationMode(NavigationMode::Responsive);
    ASSERT_EQ(controller.startCompetition(), NativeMenuAction::PageChanged);
    ASSERT_EQ(controller.phase(), Phase::RoundPage);
    EXPECT_EQ(image.readByte(kRoundsPlayed), 0) << "no round was run before the player's";
    EXPECT_EQ(image.readByte(kRound), 0);
    EXPECT_EQ(image.readByte(0x1CA29), 10) << "the player's opponent: the driver above them";
    const runtime::NativeMenuImage page = composeCompetitionPage(
        image, static_cast<std::uint32_t>(Phase::RoundPage), controller.division(),
        static_cast<std::int32_t>(controller.league()));
    EXPECT_EQ(cellShows(page, 7 * 15, 80, 'R', 1), "");
    EXPECT_EQ(cellShows(page, 7 * 21, 80, '1', 1), "");
    EXPECT_EQ(cellShows(page, 7 * 26, 80, '6', 1), "");
}

// A championship's round is every player racing the first pace car on the division's first track,
// then the second pace car on its second: twice as many fixtures as players. The round line counts
// them through both halves, so its total is twice the players: a two-player round reads "ROUND 1
// OF 4" to "ROUND 4 OF 4" on the fixture pages (the second track's two included), on the result
// page after each race as well. The fixture page's line puts "ROUND " at column 14 of row 11 with
// yOffset 0 (y 80), the result page's at row 10 with yOffset 4 (y 76); the fixture's number stands
// from column 20 (x 140) on, " OF " and the total after it.
struct ChampionshipRound {
    const char* name;
    std::uint8_t players;
    const char* total;
};

class ChampionshipRoundLine : public ::testing::TestWithParam<ChampionshipRound> {};

// "" when the glyphs of `text` stand from column `column` on at y.
std::string lineShows(const runtime::NativeMenuImage& page, std::uint32_t column, std::uint32_t y,
                      const std::string& text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const std::string cell =
            cellShows(page, 7 * (column + static_cast<std::uint32_t>(k)), y, text[k], 1);
        if (!cell.empty()) {
            return cell;
        }
    }
    return "";
}

// The fixture's number and the page string " OF " after it.
std::string numberAndOf(std::uint32_t fixture) {
    return std::to_string(fixture) + " OF ";
}

TEST_P(ChampionshipRoundLine, CountsEveryFixtureOfBothHalvesOutOfTwiceThePlayers) {
    const ChampionshipRound& round = GetParam();
    ChipRamImage image = test::frontEndImage();
    image.writeByte(kLocalPlayers, static_cast<std::uint8_t>(round.players - 1));
    NativeMenuController controller(image);
    controller.setNavigationMode(NavigationMode::Responsive);
    ASSERT_EQ(controller.startCompetition(), NativeMenuAction::PageChanged);
    const auto compose = [&](Phase phase) {
        return composeMultiplayerPage(image, *multiplayerPageKindOf(phase),
                                      static_cast<std::int32_t>(controller.division()),
                                      static_cast<std::int32_t>(controller.league()), 0);
    };
    std::uint32_t fixtures = 0;
    std::uint32_t results = 0;
    for (int frame = 0; frame < 400 && controller.phase() != Phase::MainMenu; ++frame) {
        if (controller.phase() == Phase::RoundPage) {
            ++fixtures;
            const runtime::NativeMenuImage page = compose(Phase::RoundPage);
            EXPECT_EQ(lineShows(page, 20, 80, numberAndOf(fixtures) + round.total), "")
                << "fixture page " << fixtures;
        } else if (controller.phase() == Phase::SecondRacePage) {
            ++results;
            const runtime::NativeMenuImage page = compose(Phase::SecondRacePage);
            EXPECT_EQ(lineShows(page, 20, 76, numberAndOf(results) + round.total), "")
                << "result page " << results;
        } else if (controller.phase() == Phase::Race) {
            controller.resumeAfterRace();
            continue;
        }
        controller.advanceCompetitionMenu(test::kFire, 0.02);
    }
    EXPECT_EQ(controller.phase(), Phase::MainMenu) << "the round is over";
    EXPECT_EQ(fixtures, 2u * round.players);
    EXPECT_EQ(results, 2u * round.players);
}

INSTANTIATE_TEST_SUITE_P(Players, ChampionshipRoundLine,
                         ::testing::Values(ChampionshipRound{"TwoPlayers", 2, "4"},
                                           ChampionshipRound{"ThreePlayers", 3, "6"},
                                           ChampionshipRound{"EightPlayers", 8, "16"}),
                         [](const ::testing::TestParamInfo<ChampionshipRound>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace tvn
