// A season's race as a player meets it, on every generated payload: the opponent stands at
// the start line through the drop and the countdown, then drives off and stays on the move.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "fixtures/payload_variants.h"
#include "fixtures/scripted_game.h"
#include "game_session/native_game.h"
#include "game_session/native_game_state.h"
#include "session/native_menu_input.h"

namespace tvn {
namespace {

using fixtures::pressAfterPause;
using fixtures::ScriptedGame;
using fixtures::settleAt;
using Phase = NativeMenuPhase;

// Where the opponent is along the track: its segment and its progress into it.
std::uint32_t opponentPlace(const ChipRamImage& image) {
    return (static_cast<std::uint32_t>(image.readByte(opponent_address::kOpponentSegment)) << 16) |
           image.readWord(opponent_address::kOpponentProgress);
}

class SeasonOpponent : public testing::TestWithParam<std::uint32_t> {};

// From Play (one player) to the season's first round, then no input at all: the race's drop
// arms the opponent's hold and the countdown keeps it at the line; once the countdown is over
// (at most 64 ticks after the drop) the hold has run out and the opponent must be on its way,
// and later still moving. Before the hold fell with the fields, it never ran out and the
// opponent stood at the start line for the whole race.
TEST_P(SeasonOpponent, DrivesOffAfterTheCountdown) {
    const std::uint32_t seed = GetParam();
    SCOPED_TRACE(fixtures::describeVariant(seed));
    ScriptedGame game(fixtures::variantGameData(seed), 60.0);
    pressAfterPause(game, kMenuFire, 2.0);  // one player
    game.press(kMenuFire, 0.1, 0.5);
    game.type("ANN\n");
    pressAfterPause(game, kMenuFire, 2.0);  // the ladder page
    ASSERT_TRUE(settleAt(game, Phase::MainMenu));
    ASSERT_TRUE(fixtures::startSeasonRace(game));

    const auto image = [&game]() -> const ChipRamImage& {
        return game.game().liveSession().scene()->state.image;
    };
    const auto runUntilTick = [&game](std::uint32_t tick) {
        while (game.game().liveSession().tickCount() < tick && !game.game().isRaceStopped()) {
            game.frame();
        }
    };
    ASSERT_NE(image().readByte(race_address::kRaceFlags) & 0x80, 0)
        << "a season race has an opponent";
    const std::uint32_t atStart = opponentPlace(image());

    runUntilTick(300);
    ASSERT_FALSE(game.game().isRaceStopped());
    EXPECT_EQ(image().readByte(opponent_address::kOpponentHold), 0) << "the hold has run out";
    EXPECT_NE(image().readByte(opponent_address::kOpponentPlaying), 0) << "the countdown is over";
    const std::uint32_t later = opponentPlace(image());
    EXPECT_NE(later, atStart) << "the opponent left the start line";

    runUntilTick(400);
    EXPECT_NE(opponentPlace(image()), later) << "and is still on the move";
}

INSTANTIATE_TEST_SUITE_P(EveryPayload, SeasonOpponent,
                         testing::ValuesIn(fixtures::payloadVariantSeeds()),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return "seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace tvn
