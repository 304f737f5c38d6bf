// The round line of the first fixture page a new player meets, in a new career's season and in a
// new two-player championship, read glyph by glyph off the page the front end shows.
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

// A new two-player championship: "ROUND 1 OF 2", the count twice the additional players. The
// multiplayer round line puts "ROUND " at column 14 of row 11 with yOffset 0 (y 80); the digit
// follows in column 20 (x 140) and the count in column 25 (x 175).
TEST(FirstRoundLine, ANewTwoPlayerChampionshipsFirstFixtureIsRoundOneOfTwo) {
    ChipRamImage image = test::frontEndImage();
    image.writeByte(kLocalPlayers, 1);
    NativeMenuController controller(image);
    controller.setNavigationMode(NavigationMode::Responsive);
    ASSERT_EQ(controller.startCompetition(), NativeMenuAction::PageChanged);
    ASSERT_EQ(controller.phase(), Phase::RoundPage);
    EXPECT_EQ(image.readByte(kRoundsPlayed), 0);
    const auto kind = multiplayerPageKindOf(Phase::RoundPage);
    ASSERT_TRUE(kind.has_value());
    const runtime::NativeMenuImage page =
        composeMultiplayerPage(image, *kind, static_cast<std::int32_t>(controller.division()),
                               static_cast<std::int32_t>(controller.league()), 0);
    EXPECT_EQ(cellShows(page, 7 * 14, 80, 'R', 1), "");
    EXPECT_EQ(cellShows(page, 7 * 20, 80, '1', 1), "");
    EXPECT_EQ(cellShows(page, 7 * 25, 80, '2', 1), "");
}

}  // namespace
}  // namespace tvn
