/*
 * Checks what a new session holds and how its setters and overlay state change the answers it
 * gives. Sessions are built from synthetic data and are not ticked here, so the checks see what
 * construction, a setter or a direct write to the state left behind. Tests reach the mutable state
 * through state() and the menu repeat and notice through NativeGameAccess, then read the result
 * back through the session's getters. Several tests change one session in stages, so their
 * statements depend on the order they are in.
 */
#include "game_session/native_game.h"
#include "game_session/native_game_state.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "common/image_map/input_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "fixtures/synthetic_game_data.h"
#include "fixtures/thrown_message.h"
#include "game_session/native_game_access.h"
#include "picture/original_palette.h"

namespace tvn {

namespace {

std::unique_ptr<NativeGame> newGame(StartMode startMode) {
    return std::make_unique<NativeGame>(fixtures::syntheticGameData(), L"", startMode, "");
}

TEST(NativeGameTest, StartsWithTheOpeningFadingInFromBlack) {
    const auto game = newGame(StartMode::Opening);
    EXPECT_EQ(game->frontEndPhase(), NativeMenuPhase::Unused);
    EXPECT_TRUE(game->isOpeningActive());
    EXPECT_EQ(game->menuController(), nullptr);
    EXPECT_EQ(game->transitionStep(), TransitionStep::OpeningFadeIn);
    // One palette index per pixel of a 320 x 200 picture: 320 * 200 = 64,000.
    EXPECT_EQ(game->state().fade().canvas().size(), 64'000u);
    // A fade from all black towards the menu palette, one step taken.
    const PaletteFade& fade = game->state().fade().palette();
    EXPECT_TRUE(fade.active());
    EXPECT_EQ(fade.target, readImagePalette(game->image(), menu_address::kPalette));
    EXPECT_NE(fade.displayed, fade.target);
    EXPECT_FALSE(game->isRaceStopped());
    EXPECT_EQ(game->state().navigationMode(), NavigationMode::Original);
    EXPECT_EQ(game->effectiveTimingCategory(), TimingCategory::Original);
}

TEST(NativeGameTest, StartModeOneStartsAtTheMainMenu) {
    const auto game = newGame(StartMode::Menus);
    EXPECT_EQ(game->frontEndPhase(), NativeMenuPhase::MainMenu);
    EXPECT_FALSE(game->isOpeningActive());
    ASSERT_NE(game->menuController(), nullptr);
    EXPECT_EQ(game->opening(), nullptr);
    // Both start modes share this first fade step, so the step alone does not tell whether an
    // opening exists; opening() does.
    EXPECT_EQ(game->transitionStep(), TransitionStep::OpeningFadeIn);
    // The first page differs from the opening's by the division title.
    const auto opening = newGame(StartMode::Opening);
    // The canvases hold palette indices, not faded colours, so a difference here comes from the
    // drawn page and not from how far a fade has got.
    EXPECT_NE(game->state().fade().canvas(), opening->state().fade().canvas());
}

TEST(NativeGameTest, PristineImageIsTheImageAsTheFirstFrameSeesIt) {
    const auto game = newGame(StartMode::Opening);
    EXPECT_TRUE(game->state().pristineImage() == game->image());
    // Equal contents would prove nothing if both getters returned the same object, so the copy
    // must also live at its own address.
    EXPECT_NE(&game->state().pristineImage(), &game->image());
}

TEST(NativeGameTest, ConstructionRefusals) {
    EXPECT_EQ(fixtures::invalidArgumentOf([] {
                  NativeGame game(fixtures::syntheticGameData(), L"", StartMode::Opening,
                                  "disk.adf");
              }),
              "Native save files must use the .tvn-save extension");
    EXPECT_EQ(fixtures::invalidArgumentOf(
                  [] { NativeGame game(NativeGameData{}, L"", StartMode::Opening, ""); }),
              "Native game requires a built image");
}

TEST(NativeGameTest, OverlayPageAndPendingFinishDecideThePhaseFirst) {
    auto game = newGame(StartMode::Menus);
    game->state().careers().pendingFinish = 1;
    // With no overlay page open, a pending finish outranks the main menu the session was started
    // at.
    EXPECT_EQ(game->frontEndPhase(), NativeMenuPhase::Race);
    EXPECT_TRUE(game->isRaceStopped());
    game->state().careers().page = 1;
    EXPECT_EQ(game->frontEndPhase(), NativeMenuPhase::Unused);
    EXPECT_FALSE(game->isRaceStopped());
    // pendingFinish is still 1, so the Unused expected next can only come from the multiplayer
    // page outranking it, as the careers page did.
    game->state().careers().page = 0;
    game->state().multiplayer().page = MultiplayerOverlayPage::GameMenu;
    EXPECT_EQ(game->frontEndPhase(), NativeMenuPhase::Unused);
    EXPECT_FALSE(game->isMenuInputActive());
    game->state().multiplayer().page = MultiplayerOverlayPage::NameEntry;  // it takes typed text
    EXPECT_TRUE(game->isMenuInputActive());
}

TEST(NativeGameTest, OpeningIsNotActiveBehindAnOverlayPage) {
    auto game = newGame(StartMode::Opening);
    game->state().careers().page = 1;
    EXPECT_FALSE(game->isOpeningActive());
    EXPECT_EQ(game->frontEndPhase(), NativeMenuPhase::Unused);
}

TEST(NativeGameTest, InvalidTimingCategoryChangesNothing) {
    auto game = newGame(StartMode::Menus);
    // Enhanced is set first so that a refused call which fell back to Original, or stored the bad
    // value, would show in the checks below.
    game->setTimingCategory(TimingCategory::Enhanced);
    EXPECT_EQ(fixtures::invalidArgumentOf(
                  [&] { game->setTimingCategory(static_cast<TimingCategory>(2)); }),
              "Invalid timing category");
    EXPECT_EQ(game->state().timingSetting(), TimingCategory::Enhanced);
    // The live session keeps its own copy of the category as a number, 1 for Enhanced, and it must
    // stay in step with the setting.
    EXPECT_EQ(game->liveSession().timingCategory(), 1u);
}

TEST(NativeGameTest, TimingChangeClearsTheNoticeOnlyWhenTheEffectiveCategoryChanges) {
    auto game = newGame(StartMode::Menus);
    NativeGameAccess::noticeText(*game) = "New personal best: 1:05.07";
    NativeGameAccess::noticeSeconds(*game) = 2.5;
    // A Hall challenge against an Original rival pins the Original timing.
    game->state().hallChallenge().emplace();
    // The setting becomes Enhanced while the effective category stays Original, so the notice must
    // survive.
    game->setTimingCategory(TimingCategory::Enhanced);
    EXPECT_EQ(game->state().timingSetting(), TimingCategory::Enhanced);
    EXPECT_EQ(game->effectiveTimingCategory(), TimingCategory::Original);
    EXPECT_EQ(game->state().noticeText(), "New personal best: 1:05.07");
    // Without the challenge the stored Enhanced setting takes effect, which makes the next call a
    // real change from Enhanced to Original and so clears both text and seconds.
    game->state().hallChallenge().reset();
    EXPECT_EQ(game->effectiveTimingCategory(), TimingCategory::Enhanced);
    game->setTimingCategory(TimingCategory::Original);
    EXPECT_EQ(game->state().noticeText(), "");
    EXPECT_EQ(game->state().noticeSeconds(), 0.0);
}

TEST(NativeGameTest, HallChallengeWithEnhancedRivalGivesEnhancedTiming) {
    auto game = newGame(StartMode::Menus);
    // The rival's enhanced part alone decides this: the timing setting is never touched, and a
    // challenge without that part gives Original, as the test above shows.
    game->state().hallChallenge().emplace().enhanced.emplace();
    EXPECT_EQ(game->effectiveTimingCategory(), TimingCategory::Enhanced);
}

TEST(NativeGameTest, SettingTheSameNavigationModeKeepsTheRepeatState) {
    auto game = newGame(StartMode::Menus);
    FrameInput input;
    input.menuFlags = kMenuDown;
    game->resetNavigationInput(input);
    const NavigationRepeat armed = NativeGameAccess::frontEndRepeat(*game);
    EXPECT_EQ(armed.heldFlags, kMenuDown);
    // The session is already in Original mode, so this call must leave the held Down flag
    // recorded.
    game->setNavigationMode(NavigationMode::Original);
    EXPECT_EQ(NativeGameAccess::frontEndRepeat(*game), armed);
    // A real change of mode drops the held input and is also handed on to the menu controller.
    game->setNavigationMode(NavigationMode::Responsive);
    EXPECT_EQ(NativeGameAccess::frontEndRepeat(*game), NavigationRepeat{});
    EXPECT_EQ(game->menuController()->navigationMode(), NavigationMode::Responsive);
}

TEST(NativeGameTest, ResetNavigationInputReleasesEveryRawKey) {
    auto game = newGame(StartMode::Menus);
    // The view aliases the image's memory, so the fill below writes the key cells themselves and
    // the later check reads what the reset left in them.
    auto keys = game->image().view(input_address::kRawKeyMatrix, input_address::kRawKeyMatrixBytes);
    std::ranges::fill(keys, 179);
    FrameInput input;
    input.menuFlags = kMenuFire;
    input.back = 1;
    game->resetNavigationInput(input);
    EXPECT_TRUE(std::ranges::all_of(keys, [](std::uint8_t cell) { return cell == 0; }));
    const NavigationRepeat& repeat = NativeGameAccess::frontEndRepeat(*game);
    EXPECT_EQ(repeat.heldFlags, kMenuFire);
    EXPECT_EQ(repeat.heldBack, 1);
    // One call records the held input in three separate repeat states: front end, careers and
    // multiplayer. Missing one would leave that page's menus with stale held keys.
    EXPECT_EQ(game->careers().repeat.heldFlags, kMenuFire);
    EXPECT_EQ(game->multiplayer().navigation.heldBack, 1);
}

}  // namespace
}  // namespace tvn
