#include "session/opening_flow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures/thrown_message.h"
#include "session/front_end_image.h"
#include "session/image_preparation.h"
#include "session/menu_test_support.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using fixtures::thrownMessage;
using test::frontEndImage;
using test::hexBytes;
using test::holdFor;
using test::kBack;
using test::kDown;
using test::keyNumber;
using test::kFire;
using test::kNoInput;

using Result = OpeningStepResult;
using Phase = OpeningPhase;

// The opening as a new game starts it.
class Opening : public testing::Test {
protected:
    Opening() : image_(frontEndImage()) { prepareImageForOpening(image_); }

    // Responsive frames: one input each.
    Result press(OpeningFlow& opening, const NativeMenuInput& input) {
        return opening.advance(input, 0.02);
    }

    // Several players chosen, then `additional` more players added, each name finished.
    void enterPlayers(OpeningFlow& opening, int additional) {
        ASSERT_EQ(press(opening, kDown), Result::PageChanged);
        ASSERT_EQ(press(opening, kFire), Result::StartNameEntry);
        for (int k = 0; k < additional; ++k) {
            ASSERT_EQ(opening.finishNameEntry(), Result::PageChanged);
            ASSERT_EQ(press(opening, kFire), Result::StartNameEntry) << "player " << k + 2;
        }
    }

    ChipRamImage image_;
};

TEST_F(Opening, StartsAtThePlayerCountMenu) {
    OpeningFlow opening(image_, NavigationMode::Original);
    EXPECT_EQ(opening.phase(), Phase::PlayerCountMenu);
    EXPECT_EQ(test::menuBytes(image_),
              "page 64 menu 16 rows 1 row 0 chosen 0 style 128 track 0/00");
    EXPECT_EQ(image_.readByte(0x5EB76), 0);
    EXPECT_EQ(image_.readByte(0x1BB1A), 20);
    EXPECT_DOUBLE_EQ(opening.waitSeconds(), 2'314'218.0 / 7'093'790.0);
}

TEST_F(Opening, ItsMenusUseTheAlternateStrings) {
    OpeningFlow opening(image_, NavigationMode::Responsive);
    NativeMenuView view = opening.menuView();
    EXPECT_EQ(view.menuIdentity, 16u);
    EXPECT_EQ(view.lastRow, 2u);
    EXPECT_EQ(view.alternateStrings, 1);
    EXPECT_EQ(view.disabledRows, 4u);
    enterPlayers(opening, 0);
    ASSERT_EQ(opening.finishNameEntry(), Result::PageChanged);
    image_.writeByte(0x5EB75, 0);
    view = opening.menuView();
    EXPECT_EQ(view.menuIdentity, 20u);
    EXPECT_EQ(view.lastRow, 1u);
    EXPECT_EQ(view.alternateStrings, 1) << "whatever the style byte holds";
    EXPECT_EQ(view.disabledRows, 0u);
}

// Row 2 of the player-count menu is disabled: it is never reached and never confirmed.
TEST_F(Opening, RowTwoOfThePlayerCountMenuCannotBeChosen) {
    OpeningFlow opening(image_, NavigationMode::Responsive);
    EXPECT_EQ(press(opening, kDown), Result::PageChanged);
    EXPECT_EQ(press(opening, kDown), Result::Nothing);
    EXPECT_EQ(press(opening, keyNumber(3)), Result::Nothing);
    EXPECT_EQ(image_.readByte(0x1BBD6), 1);
    image_.writeByte(0x1BBD6, 2);
    EXPECT_EQ(press(opening, kFire), Result::Nothing);
    EXPECT_EQ(image_.readByte(0x1BBCA), 0);
    EXPECT_EQ(opening.phase(), Phase::PlayerCountMenu);
}

// One player in the original mode: the name, then the ladder page, left after the fire wait;
// the generator's state is saved as the seed for the races.
TEST_F(Opening, OnePlayerEndsOnTheLadderPage) {
    OpeningFlow opening(image_, NavigationMode::Original);
    EXPECT_EQ(holdFor(opening, kNoInput, 0.5), Result::Nothing);
    EXPECT_EQ(holdFor(opening, kFire, 0.1), Result::PageChanged);
    EXPECT_EQ(holdFor(opening, kFire, 1.0), Result::StartNameEntry);
    EXPECT_EQ(opening.phase(), Phase::NameEntry);
    EXPECT_FALSE(opening.severalPlayers());
    EXPECT_EQ(holdFor(opening, kNoInput, 1.0), Result::Nothing) << "typing is the session's";
    EXPECT_EQ(opening.finishNameEntry(), Result::NamesFinished);
    EXPECT_EQ(opening.phase(), Phase::LadderPage);
    EXPECT_EQ(image_.readByte(0x5EB75), 0);
    EXPECT_FALSE(opening.holdsKeptImage()) << "only the responsive mode keeps the image";
    image_.writeLong(0x625A2, 0x0A0B0C0D);
    image_.writeByte(0x625A6, 0x0E);
    EXPECT_EQ(holdFor(opening, kFire, 1.0), Result::Nothing) << "fire must be released first";
    EXPECT_EQ(holdFor(opening, kNoInput, 0.2), Result::Nothing);
    EXPECT_EQ(opening.advance(kFire, 0.02), Result::Done);
    EXPECT_EQ(opening.phase(), Phase::Done);
    EXPECT_EQ(image_.readByte(0x57C64), 243);
    EXPECT_EQ(hexBytes(image_, 0x636B8, 4), "636B8: 0A 0E 0C 0D");
    EXPECT_EQ(holdFor(opening, kFire, 0.1), Result::Nothing);
}

// The saved-game front end skips the player-count menu: the state is the one its choice leaves,
// and the names go on from there as after the menu.
TEST_F(Opening, ChoosingThePlayerCountDirectlyStartsTheFirstName) {
    for (const bool several : {false, true}) {
        OpeningFlow opening(image_, NavigationMode::Responsive);
        image_.writeByte(0x5EB76, 3);
        EXPECT_EQ(opening.choosePlayerCount(several), Result::StartNameEntry);
        EXPECT_EQ(opening.phase(), Phase::NameEntry);
        EXPECT_EQ(opening.severalPlayers(), several);
        EXPECT_EQ(opening.highestPlayerCount(), 0u);
        EXPECT_EQ(image_.readByte(0x5EB76), 0) << "no additional player yet";
        EXPECT_EQ(opening.finishNameEntry(), several ? Result::PageChanged : Result::NamesFinished);
        EXPECT_EQ(opening.highestPlayerCount(), 1u);
    }
    OpeningFlow opening(image_, NavigationMode::Responsive);
    opening.choosePlayerCount(true);
    EXPECT_EQ(opening.goBack(), Result::PageChanged) << "back from the first name";
    EXPECT_EQ(opening.phase(), Phase::PlayerCountMenu);
    EXPECT_EQ(image_.readByte(0x1BBD6), 1) << "the several-players row is remembered";
}

// Several players: after each name the another-player menu asks for one more (row 0) or the
// end (row 1); before a second player the end is refused and the menu comes again.
TEST_F(Opening, SeveralPlayersEndOnTheOpeningStandings) {
    OpeningFlow opening(image_, NavigationMode::Responsive);
    ASSERT_EQ(press(opening, kDown), Result::PageChanged);
    ASSERT_EQ(press(opening, kFire), Result::StartNameEntry);
    EXPECT_TRUE(opening.severalPlayers());
    EXPECT_EQ(opening.finishNameEntry(), Result::PageChanged);
    EXPECT_EQ(opening.phase(), Phase::AnotherPlayerMenu);
    EXPECT_EQ(test::menuBytes(image_),
              "page 64 menu 20 rows 0 row 0 chosen 0 style 128 track 0/00");
    EXPECT_EQ(press(opening, kDown), Result::PageChanged);
    EXPECT_EQ(press(opening, kFire), Result::PageChanged) << "no second player yet";
    EXPECT_EQ(opening.phase(), Phase::AnotherPlayerMenu);
    EXPECT_EQ(image_.readByte(0x1BBD6), 1) << "the row kept in the responsive mode";
    EXPECT_EQ(press(opening, test::kUp), Result::PageChanged);
    EXPECT_EQ(press(opening, kFire), Result::StartNameEntry);
    EXPECT_EQ(image_.readByte(0x5EB76), 1);
    EXPECT_EQ(opening.finishNameEntry(), Result::PageChanged);
    EXPECT_EQ(opening.highestPlayerCount(), 2u);
    EXPECT_EQ(press(opening, kDown), Result::PageChanged);
    EXPECT_EQ(press(opening, kFire), Result::NamesFinished);
    EXPECT_EQ(opening.phase(), Phase::OpeningStandings);
    EXPECT_EQ(image_.readByte(0x1BC5B), 10);
    EXPECT_EQ(image_.readByte(0x1BC59), 12);
    EXPECT_EQ(image_.readByte(0x1BBE8), 10);
    EXPECT_EQ(hexBytes(image_, 0x1CA0E + 10, 2), "1CA18: 0B 0A") << "level: driver 11 first";
    EXPECT_EQ(press(opening, kFire), Result::Done);
}

TEST_F(Opening, TheEighthNameEndsTheNamesWithoutAsking) {
    OpeningFlow opening(image_, NavigationMode::Responsive);
    enterPlayers(opening, 7);
    ASSERT_EQ(image_.readByte(0x5EB76), 7);
    EXPECT_EQ(opening.finishNameEntry(), Result::NamesFinished);
    EXPECT_EQ(opening.phase(), Phase::OpeningStandings);
    EXPECT_EQ(hexBytes(image_, 0x1CA0E + 4, 8), "1CA12: 0B 0A 09 08 07 06 05 04");
}

// Back from the standings of eight players into the eighth name, and back again, keeps the
// eighth name and shows the another-player menu: there "another driver" has no seat left to
// give. A ninth player once went on to the standings and stopped the game ("Opening standings
// require 2..8 local players"); the row is refused and "start racing" finishes the eight.
TEST_F(Opening, EightPlayersTakeNoNinthFromTheAnotherPlayerMenu) {
    OpeningFlow opening(image_, NavigationMode::Responsive);
    enterPlayers(opening, 7);
    ASSERT_EQ(opening.finishNameEntry(), Result::NamesFinished);
    ASSERT_EQ(press(opening, kBack), Result::StartNameEntry) << "back into the eighth name";
    ASSERT_EQ(press(opening, kBack), Result::PageChanged);
    ASSERT_EQ(opening.phase(), Phase::AnotherPlayerMenu);
    ASSERT_EQ(image_.readByte(0x5EB76), 7) << "the eighth name is kept";
    ASSERT_EQ(image_.readByte(0x1BBD6), 0) << "on another driver";

    EXPECT_EQ(press(opening, kFire), Result::Nothing) << "another driver";
    EXPECT_EQ(opening.phase(), Phase::AnotherPlayerMenu);
    EXPECT_EQ(image_.readByte(0x5EB76), 7);
    EXPECT_EQ(press(opening, kDown), Result::PageChanged);
    EXPECT_EQ(press(opening, kFire), Result::NamesFinished) << "start racing";
    EXPECT_EQ(opening.phase(), Phase::OpeningStandings);
    EXPECT_EQ(hexBytes(image_, 0x1CA0E + 4, 8), "1CA12: 0B 0A 09 08 07 06 05 04");
}

// Back from a name entry drops the player whose name was never finished, and keeps one that
// was finished before (the opening came back from a later page).
TEST_F(Opening, BackFromANameDropsOnlyANewPlayer) {
    OpeningFlow opening(image_, NavigationMode::Responsive);
    enterPlayers(opening, 2);  // three players, the third typing
    ASSERT_EQ(image_.readByte(0x5EB76), 2);
    ASSERT_EQ(opening.highestPlayerCount(), 2u);
    EXPECT_EQ(press(opening, kBack), Result::PageChanged);
    EXPECT_EQ(image_.readByte(0x5EB76), 1) << "the third player is dropped";
    EXPECT_EQ(opening.phase(), Phase::AnotherPlayerMenu);

    ASSERT_EQ(press(opening, kFire), Result::StartNameEntry);
    ASSERT_EQ(opening.finishNameEntry(), Result::PageChanged);  // the third name, finished
    ASSERT_EQ(opening.highestPlayerCount(), 3u);
    EXPECT_EQ(press(opening, kBack), Result::StartNameEntry) << "back into the third name";
    EXPECT_EQ(opening.phase(), Phase::NameEntry);
    EXPECT_EQ(press(opening, kBack), Result::PageChanged);
    EXPECT_EQ(image_.readByte(0x5EB76), 2) << "a finished name is kept";
}

// A finished name typed again and erased before going back is not kept: the players would
// otherwise go on with a driver without a name, which no game can be saved with.
TEST_F(Opening, BackFromANameErasedWhileTypedAgainDropsThatPlayer) {
    OpeningFlow opening(image_, NavigationMode::Responsive);
    enterPlayers(opening, 1);  // two players, the second typing
    ASSERT_EQ(opening.finishNameEntry(), Result::PageChanged);
    ASSERT_EQ(opening.highestPlayerCount(), 2u);
    ASSERT_EQ(press(opening, kBack), Result::StartNameEntry) << "back into the second name";
    for (std::uint32_t k = 0; k < 12; ++k) {
        image_.writeByte(0x1ECAB + 16 * 10 + k, ' ');  // driver 10's name, erased key by key
    }
    EXPECT_EQ(press(opening, kBack), Result::PageChanged);
    EXPECT_EQ(image_.readByte(0x5EB76), 0) << "the second player is dropped";
    EXPECT_EQ(opening.highestPlayerCount(), 1u);
    EXPECT_EQ(opening.phase(), Phase::AnotherPlayerMenu);

    ASSERT_EQ(press(opening, kFire), Result::StartNameEntry) << "another driver, typed anew";
    EXPECT_EQ(image_.readByte(0x5EB76), 1);
    EXPECT_EQ(press(opening, kBack), Result::PageChanged);
    EXPECT_EQ(image_.readByte(0x5EB76), 0) << "a name never finished is dropped as before";
}

TEST_F(Opening, BackFromTheFirstNameReturnsToThePlayerCount) {
    OpeningFlow opening(image_, NavigationMode::Responsive);
    ASSERT_EQ(press(opening, kDown), Result::PageChanged);
    ASSERT_EQ(press(opening, kFire), Result::StartNameEntry);
    EXPECT_EQ(press(opening, kBack), Result::PageChanged);
    EXPECT_EQ(opening.phase(), Phase::PlayerCountMenu);
    EXPECT_FALSE(opening.severalPlayers());
    EXPECT_EQ(image_.readByte(0x1BBD6), 1) << "the row chosen before";
    EXPECT_EQ(press(opening, kBack), Result::Nothing);
}

// Back from the standings puts the image kept when the names were finished back.
TEST_F(Opening, BackFromTheStandingsRestoresTheKeptImage) {
    OpeningFlow opening(image_, NavigationMode::Responsive);
    enterPlayers(opening, 1);
    ASSERT_EQ(opening.finishNameEntry(), Result::PageChanged);
    ASSERT_EQ(press(opening, kDown), Result::PageChanged);
    const ChipRamImage atFinish = image_;
    ASSERT_EQ(press(opening, kFire), Result::NamesFinished);
    EXPECT_TRUE(opening.holdsKeptImage());
    EXPECT_EQ(image_.readByte(0x5EB75), 0);
    EXPECT_EQ(press(opening, kBack), Result::PageChanged);
    EXPECT_EQ(opening.phase(), Phase::AnotherPlayerMenu);
    EXPECT_EQ(image_.readByte(0x5EB75), 128);
    EXPECT_EQ(image_.readByte(0x1BBE8), atFinish.readByte(0x1BBE8)) << "the standings undone";
}

TEST_F(Opening, RefusesBadTimeAndAStrayNameEnd) {
    OpeningFlow opening(image_, NavigationMode::Original);
    for (const double t : {-0.001, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_EQ(invalidArgumentOf([&] { opening.advance(kNoInput, t); }),
                  "Invalid opening elapsed time");
    }
    EXPECT_EQ(thrownMessage<std::logic_error>([&] { opening.finishNameEntry(); }),
              "Opening has no active name entry");
    EXPECT_EQ(opening.goBack(), Result::Nothing) << "the original mode has no back";
}

// Equal points and wins put the higher driver number first, without a random draw.
TEST(BuildOpeningStandings, RanksByPointsWinsAndDriverNumber) {
    ChipRamImage image = frontEndImage();
    image.writeByte(0x5EB76, 3);
    const std::uint8_t wins[4] = {1, 0, 1, 0};  // drivers 8..11
    const std::uint8_t laps[4] = {0, 2, 0, 1};
    image.copyIn(0x1C9DE + 8, wins);
    image.copyIn(0x1C9EA + 8, laps);
    const std::string generator = hexBytes(image, 0x625A2, 5);
    buildOpeningStandings(image);
    // 8 and 10: 2 points and one win each; 9: 2 points, no win; 11: 1 point.
    EXPECT_EQ(hexBytes(image, 0x1CA0E + 8, 4), "1CA16: 0A 08 09 0B");
    EXPECT_EQ(hexBytes(image, 0x625A2, 5), generator);
}

// Three players, then back and two: the slot the first pass gave a player goes back to the
// ladder's driver, so that no driver stands in the standings twice.
TEST(BuildOpeningStandings, AFewerPlayersPassLeavesNoDriverTwice) {
    ChipRamImage image = frontEndImage();
    const std::uint8_t wins[4] = {0, 0, 0, 1};  // drivers 8..11: 11 leads
    image.copyIn(0x1C9DE + 8, wins);
    image.writeByte(0x5EB76, 2);
    buildOpeningStandings(image);
    EXPECT_EQ(hexBytes(image, 0x1CA0E + 8, 4), "1CA16: 08 0B 0A 09");
    image.writeByte(0x5EB76, 1);
    buildOpeningStandings(image);
    EXPECT_EQ(hexBytes(image, 0x1CA0E + 8, 4), "1CA16: 08 09 0B 0A");
}

TEST(BuildOpeningStandings, RefusesWhatIsNoLocalChampionship) {
    ChipRamImage image = frontEndImage();
    EXPECT_EQ(invalidArgumentOf([&] { buildOpeningStandings(image); }),
              "Opening standings require 2..8 local players");
    image.writeByte(0x5EB76, 8);
    EXPECT_EQ(invalidArgumentOf([&] { buildOpeningStandings(image); }),
              "Opening standings require 2..8 local players");
    image.writeByte(0x5EB76, 2);
    image.writeByte(0x57C3C, 1);
    EXPECT_EQ(invalidArgumentOf([&] { buildOpeningStandings(image); }),
              "Opening standings require 2..8 local players");
    image.writeByte(0x57C3C, 0);
    image.writeByte(0x1C9C2 + 10, 12);
    EXPECT_EQ(invalidArgumentOf([&] { buildOpeningStandings(image); }),
              "Opening standings contain an invalid driver");
}

}  // namespace
}  // namespace tvn
