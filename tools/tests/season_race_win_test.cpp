// A season's races against the quickest opponents the generated disks hold, driven by the
// skilful autopilot: one of its first races is won. When a disk's opponents took their corners
// several times faster than the car holds through one, they lapped every track faster than the
// best driving, and a whole census of that disk's seasons saw no race won.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/image_map/race_addresses.h"
#include "fixtures/payload_variants.h"
#include "headless_player.h"
#include "headless_script.h"
#include "live/native_race_state.h"

namespace tvn::headless {
namespace {

constexpr double kHostRate = 25.0;
// The disk on which no season race could be won while the opponents' corner speeds were
// drawn above what a disk holds.
constexpr std::uint32_t kQuickOpponentsSeed = 8;
// The winner code of a finished race with an opponent that the player won.
constexpr std::uint8_t kPlayerWon = 7;
constexpr int kRaces = 3;

// From the opening into a one-player season: the player's name, the drivers, the main menu's
// season row.
constexpr const char* kSeasonStart =
    "wait 2\npress fire\nwait 2\ntype ANN\nkey return\nwait 2\npress fire\nwait 2\npress 3\n"
    "wait 1.5\n";
// A page of the season passed (the main menu's season row, the round page, the preview, the
// pages after a race).
constexpr const char* kNextPage = "press fire\nwait 1.5\n";
constexpr int kMostPagesBetweenRaces = 20;

// The races of the season until one is won; the winner codes of the races played.
std::string winnerCodesUntilAWin(HeadlessPlayer& player) {
    NativeGame& game = player.game();
    const auto playLines = [&player](const std::string& lines) {
        for (const Command& command : parseScript(lines)) {
            player.play(command);
        }
    };
    playLines(kSeasonStart);
    Command drive;
    drive.kind = CommandKind::DriveAuto;
    std::string winners;
    for (int race = 0; race < kRaces; ++race) {
        for (int page = 0; page < kMostPagesBetweenRaces && !game.isRacing(); ++page) {
            playLines(kNextPage);
        }
        playLines("until race 20\n");
        const ChipRamImage& image = game.liveSession().scene()->state.image;
        if ((image.readByte(race_address::kRaceFlags) & 0x80) == 0) {
            return winners + "(a race without an opponent)";
        }
        player.play(drive);
        const std::uint8_t winner =
            game.liveSession().scene()->state.image.readByte(race_address::kWinnerCode);
        winners += std::to_string(winner) + " ";
        if (winner == kPlayerWon) {
            break;
        }
        for (int page = 0; page < kMostPagesBetweenRaces && game.isRacing(); ++page) {
            playLines(kNextPage);
        }
    }
    return winners;
}

TEST(SeasonRaceWin, TheSkilfulAutopilotWinsAgainstTheQuickestOpponents) {
    SCOPED_TRACE(fixtures::describeVariant(kQuickOpponentsSeed));
    GameSetup setup;
    setup.startMode = StartMode::Opening;  // a season begins with the player's name
    setup.variant = kQuickOpponentsSeed;
    const std::unique_ptr<NativeGame> game = startHeadlessGame(setup);
    PlayerSettings quiet;
    quiet.mixSound = false;
    quiet.rate = kHostRate;
    HeadlessPlayer player(*game, quiet);
    std::string winners;
    try {
        winners = winnerCodesUntilAWin(player);
    } catch (const ScriptFailure& failure) {
        FAIL() << failure.message << " (after " << player.hostSeconds() << " s)";
    }
    RecordProperty("winner codes", winners);
    EXPECT_TRUE(winners.ends_with(std::to_string(kPlayerWon) + " "))
        << "no race of the first " << kRaces << " won; winner codes " << winners;
}

}  // namespace
}  // namespace tvn::headless
