#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "session/front_end_image.h"
#include "session/menu_test_support.h"
#include "session/native_menu_controller.h"

// Whole competitions walked through the menu controller in the responsive mode, each race
// replaced by the finish flags it would leave.
namespace tvn {
namespace {

using test::frontEndImage;
using test::hexBytes;
using test::kFire;

using Action = NativeMenuAction;
using Phase = NativeMenuPhase;

std::string seasonState(const ChipRamImage& image) {
    std::ostringstream text;
    text << "  round " << int{image.readByte(0x1CA35)} << " of " << int{image.readByte(0x5EB78)}
         << ", played " << int{image.readByte(0x5EB7B)} << ", in all seasons "
         << image.readWord(0x57C72) << "\n";
    text << "  division " << int{image.readByte(0x1C9CE)} << " league "
         << int{image.readByte(0x1C9D0)} << " holes " << int{image.readByte(0x1C9CF)}
         << " end-of-season " << int{image.readByte(0x593F6)} << "\n";
    text << "  ladder    " << hexBytes(image, 0x1C9C2, 12) << "\n";
    text << "  standings " << hexBytes(image, 0x1CA0E, 12) << "\n";
    text << "  wins      " << hexBytes(image, 0x1C9DE, 12) << "\n";
    text << "  laps      " << hexBytes(image, 0x1C9EA, 12) << "\n";
    text << "  races     " << hexBytes(image, 0x1C9F6, 12) << "\n";
    text << "  points    " << hexBytes(image, 0x1CA02, 12) << "\n";
    text << "  generator " << hexBytes(image, 0x625A2, 5) << "\n";
    return text.str();
}

// One season from the new-game state: the player wins every fixture with the fastest lap;
// every other race is the generator's. The golden lists each page reached and the season's
// tables at every round page and at the season's end.
TEST(SeasonWalk, SixRoundsFromTheNewGameState) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    controller.setNavigationMode(NavigationMode::Responsive);
    std::ostringstream text;
    text << "# one season from the new-game state; the player (driver 11) wins every fixture "
            "with the fastest lap\n";
    Action action = controller.startCompetition();
    int fixtures = 0;
    for (int frame = 0; frame < 200 && controller.phase() != Phase::MainMenu; ++frame) {
        const Phase phase = controller.phase();
        text << "phase " << static_cast<int>(phase) << " page " << int{image.readByte(0x57C62)}
             << " action " << static_cast<int>(action) << "\n";
        if (phase == Phase::RoundPage || phase == Phase::SeasonStepsPage) {
            if (phase == Phase::RoundPage) {
                text << "  fixture v " << int{image.readByte(0x1CA29)} << " on track "
                     << int{image.readByte(0x1CA33)} << "/" << int{image.readByte(0x1CA21)} << "\n";
            }
            text << seasonState(image);
        }
        if (phase == Phase::Race) {
            ++fixtures;
            image.writeByte(0x1BBB4, 0);  // the opponent won nothing
            controller.resumeAfterRace();
            action = Action::None;
            continue;
        }
        action = controller.advanceCompetitionMenu(kFire, 0.02);
    }
    EXPECT_EQ(test::compareWithSessionGolden("season_walk", text.str()), "");

    // What the rules give by hand: four fixtures won with the fastest lap, 12 points, first of
    // division 0; the season's end moves the player past the last of division 1 into ladder
    // position 8, division 1, and selects the end-of-season page for a division won.
    EXPECT_EQ(fixtures, 4);
    EXPECT_EQ(controller.phase(), Phase::MainMenu);
    EXPECT_EQ(image.readByte(0x1C9C2 + 8), 11);
    EXPECT_EQ(image.readByte(0x1C9CE), 1);
    EXPECT_EQ(image.readByte(0x1C9D0), 0);
    EXPECT_EQ(image.readByte(0x593F6), 11);
    EXPECT_EQ(image.readByte(0x1C9DE + 11), 0) << "the season was reset after its last page";
    EXPECT_FALSE(controller.competition());
}

// Holding F1 on the round page gives up the season's remaining fixtures.
TEST(SeasonWalk, F1OnTheRoundPageForfeitsTheSeason) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    controller.setNavigationMode(NavigationMode::Responsive);
    ASSERT_EQ(controller.startCompetition(), Action::PageChanged);
    ASSERT_EQ(controller.phase(), Phase::RoundPage);
    image.writeByte(0xEAD6 + 0x50, 179);
    EXPECT_EQ(controller.advanceCompetitionMenu(kFire, 0.02), Action::PageChanged);
    EXPECT_EQ(controller.phase(), Phase::SeasonStepsPage);
    EXPECT_EQ(image.readByte(0x57C68), 0);
    EXPECT_EQ(image.readByte(0x57C62), 3);
    EXPECT_EQ(image.readByte(0x1C9DE + 11), 0) << "no fixture won";
    EXPECT_EQ(image.readByte(0x1C9F6 + 11), 4) << "all four lost";
    // Not a division won: bit 7 of the end-of-season byte selects page 11 directly.
    EXPECT_EQ(controller.advanceCompetitionMenu(kFire, 0.02), Action::PageThroughBlack);
    EXPECT_EQ(controller.phase(), Phase::LastEndOfSeasonPage);
    EXPECT_EQ(controller.advanceCompetitionMenu(kFire, 0.02), Action::PageThroughBlack);
    EXPECT_EQ(controller.phase(), Phase::MainMenu);
}

// A local championship of two drivers, one round of two halves. Expected pages by hand: each
// fixture shows the round page, the preview and the race, then the race's first page, the
// records page (the fixture's record flags are set), the second page, the standings and the
// local standings; the half ends on the half-end page and the standings; after the second half
// the round is over and the main menu follows.
TEST(LocalChampionshipWalk, TwoDriversPlayARound) {
    ChipRamImage image = frontEndImage();
    image.writeByte(0x5EB76, 1);
    const std::uint8_t blocks[10] = {1, 2, 3, 4, 5, 11, 12, 13, 14, 15};
    image.copyIn(0x5FB26 + 50, blocks);  // the car blocks of drivers 10 and 11
    NativeMenuController controller(image);
    controller.setNavigationMode(NavigationMode::Responsive);
    std::vector<int> phases;
    std::vector<int> drivers;
    std::vector<std::string> carBlocks;
    Action action = controller.startCompetition();
    ASSERT_EQ(action, Action::PageChanged);
    for (int frame = 0; frame < 100 && controller.phase() != Phase::MainMenu; ++frame) {
        phases.push_back(static_cast<int>(controller.phase()));
        if (controller.phase() == Phase::Race) {
            drivers.push_back(image.readByte(0x5EB79));
            carBlocks.push_back(hexBytes(image, 0x60C88, 5));
            // Driver 11 loses both races with the pace car's lap, driver 10 wins both.
            image.writeByte(0x1BBB4, image.readByte(0x5EB79) == 11 ? 0xC0 : 0x00);
            controller.resumeAfterRace();
            continue;
        }
        if (controller.phase() == Phase::LocalStandingsPage) {
            EXPECT_EQ(image.readByte(0x1BBCB), 128);
            EXPECT_EQ(image.readByte(0x5EB7A), 0);
        }
        if (controller.phase() == Phase::LocalHalfEndPage) {
            EXPECT_EQ(image.readByte(0x1BBCB), 128);
            EXPECT_EQ(image.readByte(0x5EB7A), 128);
        }
        action = controller.advanceCompetitionMenu(kFire, 0.02);
    }
    const std::vector<int> fixture = {5, 3, 4, 6, 12, 7, 8};
    std::vector<int> expected;
    for (int half = 0; half < 2; ++half) {
        for (int k = 0; k < 2; ++k) {
            expected.insert(expected.end(), fixture.begin(), fixture.end());
            expected.push_back(k == 0 ? 17 : 17);
        }
        expected.push_back(18);
        expected.push_back(8);
    }
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(drivers, (std::vector<int>{11, 10, 11, 10}));
    EXPECT_EQ(carBlocks[0], "60C88: 0B 0C 0D 0E 0F");
    EXPECT_EQ(carBlocks[1], "60C88: 01 02 03 04 05");
    EXPECT_EQ(image.readByte(0x1C9DE + 10), 2);
    EXPECT_EQ(image.readByte(0x1C9EA + 10), 2);
    EXPECT_EQ(image.readByte(0x1C9DE + 11), 0);
    EXPECT_EQ(image.readByte(0x1CA0E + 10), 10) << "driver 10 leads";
    EXPECT_EQ(image.readByte(0x57C67), 1) << "one round played";
    EXPECT_EQ(controller.phase(), Phase::MainMenu);
}

}  // namespace
}  // namespace tvn
