/*
 * Drives the game menu model with masks of held buttons, without a window or real input. Each
 * update compares the mask with the one before, and a newly pressed button moves the row, changes
 * the state or steps an option. Choices such as Quit are left in a result that takeResult reads
 * and clears, while Apply comes back as the return value and leaves the page open until
 * leaveSettings is called. The settings page edits live and keeps a copy in saved, from which back
 * restores it.
 */
#include "app/game_menu_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/frame_input.h"

namespace tvn::app {
namespace {

// Button masks for the press tables, which list one per press. Tests that hold two buttons at once
// join them with |.
constexpr std::uint32_t U = kMenuUp;
constexpr std::uint32_t D = kMenuDown;
constexpr std::uint32_t L = kMenuLeft;
constexpr std::uint32_t R = kMenuRight;
constexpr std::uint32_t C = kMenuConfirm;
constexpr std::uint32_t B = kMenuBack;

using State = GameMenuState;
using Result = GameMenuResult;

// One press: the buttons go down for an update, then up for the next.
bool press(GameMenuModel& menu, std::uint32_t buttons) {
    const bool applied = menu.handleButtons(buttons);
    // The update with nothing held is what makes the next press new. Without it, two D presses in
    // a row would look like one held button and move a single row.
    EXPECT_FALSE(menu.handleButtons(0)) << "a release chose Apply";
    return applied;
}

// Opens a menu over default settings. The record is set before opening, so the clear row already
// exists when the menu appears.
GameMenuModel openMenu(bool leaveRace, bool clearable) {
    GameMenuModel menu;
    menu.reset(DisplaySettings{});
    GameMenuRecord record;
    // Both flags follow clearable, because the clear row needs an active record race as well as a
    // clearable record.
    record.raceActive = clearable;
    record.clearable = clearable;
    menu.updateRecord(record);
    // The 0 says that no button is held at opening, so the first press of a test counts.
    menu.open(leaveRace, 0, CloseConfirmationKind::PlainQuestion);
    return menu;
}

// The row is the one selected in the final state, which may be a confirmation's own row. In
// QuitConfirmed, U wraps from 0 to the quit row 2, C opens the confirmation on row 0, D moves to
// 1, and C quits, leaving row 1.
struct Sequence {
    const char* name;
    bool leaveRace;
    bool clearable;
    std::vector<std::uint32_t> presses;
    State state;
    std::uint32_t row;
    Result result;
    // Defaulted so that rows can leave it out; one row of the table sets it to true.
    bool applyChosen = false;  // the last press asked for Apply
};

class GameMenuSequences : public ::testing::TestWithParam<Sequence> {};

TEST_P(GameMenuSequences, EndInTheirStateRowAndResult) {
    const Sequence& sequence = GetParam();
    GameMenuModel menu = openMenu(sequence.leaveRace, sequence.clearable);
    bool applied = false;
    for (const std::uint32_t buttons : sequence.presses) {
        // Overwritten by each press, so the value compared below belongs to the last one.
        applied = press(menu, buttons);
    }
    EXPECT_EQ(menu.state, sequence.state);
    EXPECT_EQ(menu.selectedRow, sequence.row);
    EXPECT_EQ(menu.takeResult(), sequence.result);
    EXPECT_EQ(menu.takeResult(), Result::None) << "the result is read once";
    EXPECT_EQ(applied, sequence.applyChosen);
    EXPECT_EQ(menu.live, DisplaySettings{}) << "no sequence changes an option";
}

// The menu has three rows, plus one for Leave Race and one for clearing, with Quit last: one Up
// from Resume lands on row 2, 3 or 4. In confirmations row 0 cancels and row 1 confirms, so three
// Ups from 0 go 1, 0, 1. The settings page has rows 0 to 10, with Apply on 9 and Cancel on 10, so
// two Ups from the top reach Apply. A confirmed clear returns to the open menu on Resume, while a
// confirmed quit closes it.
INSTANTIATE_TEST_SUITE_P(
    Table, GameMenuSequences,
    ::testing::Values(
        // Outside a race without a record: Resume, Settings, Quit to Desktop.
        Sequence{"UpFromResumeSelectsQuit", false, false, {U}, State::GameMenu, 2, Result::None},
        Sequence{"DownWrapsToResume", false, false, {D, D, D}, State::GameMenu, 0, Result::None},
        Sequence{"ResumeCloses", false, false, {C}, State::Closed, 0, Result::None},
        Sequence{"SettingsOpensThePage", false, false, {D, C}, State::Settings, 0, Result::None},
        Sequence{"ThirdRowIsQuitWithoutLeaveOrRecord",
                 false,
                 false,
                 {D, D, C},
                 State::QuitConfirmation,
                 0,
                 Result::None},
        Sequence{"QuitConfirmed", false, false, {U, C, D, C}, State::Closed, 1, Result::Quit},
        Sequence{"QuitCancelledReturnsToQuitRow",
                 false,
                 false,
                 {U, C, C},
                 State::GameMenu,
                 2,
                 Result::None},
        // In a race: Resume, Settings, Leave Race, Quit to Desktop.
        Sequence{"LeaveRace", true, false, {D, D, C}, State::Closed, 2, Result::LeaveRace},
        Sequence{"QuitIsFourthWithLeave",
                 true,
                 false,
                 {D, D, D, C},
                 State::QuitConfirmation,
                 0,
                 Result::None},
        // A record race: the clear row sits before Quit.
        Sequence{"ClearRowWithoutLeave",
                 false,
                 true,
                 {D, D, C},
                 State::ClearPbConfirmation,
                 0,
                 Result::None},
        Sequence{"ClearRowWithLeave",
                 true,
                 true,
                 {D, D, D, C},
                 State::ClearPbConfirmation,
                 0,
                 Result::None},
        Sequence{"ClearConfirmedBackAtResume",
                 true,
                 true,
                 {D, D, D, C, D, C},
                 State::GameMenu,
                 0,
                 Result::ClearPersonalBest},
        Sequence{"ClearCancelledReturnsToClearRow",
                 true,
                 true,
                 {D, D, D, C, C},
                 State::GameMenu,
                 3,
                 Result::None},
        Sequence{"QuitIsFifthWithBoth", true, true, {U, C, D, C}, State::Closed, 1, Result::Quit},
        Sequence{"ConfirmationRowsWrap",
                 true,
                 true,
                 {U, C, U, U, U},
                 State::QuitConfirmation,
                 1,
                 Result::None},
        // Back one level from every state.
        Sequence{"BackFromGameMenuCloses", true, true, {B}, State::Closed, 0, Result::None},
        Sequence{"BackFromSettingsReturnsToSettingsRow",
                 true,
                 true,
                 {D, C, D, D, B},
                 State::GameMenu,
                 1,
                 Result::None},
        Sequence{
            "BackFromQuitConfirmation", true, true, {U, C, D, B}, State::GameMenu, 4, Result::None},
        Sequence{"BackFromClearConfirmation",
                 false,
                 true,
                 {U, U, C, D, B},
                 State::GameMenu,
                 2,
                 Result::None},
        // The settings page: rows wrap; Apply and Cancel; left and right only change options.
        Sequence{
            "SettingsUpWrapsToCancel", false, false, {D, C, U}, State::Settings, 10, Result::None},
        Sequence{"SettingsCancelReturnsToSettingsRow",
                 false,
                 false,
                 {D, C, U, C},
                 State::GameMenu,
                 1,
                 Result::None},
        Sequence{"ApplyIsAskedForOnItsRow",
                 false,
                 false,
                 {D, C, U, U, C},
                 State::Settings,
                 9,
                 Result::None,
                 true},
        Sequence{"LeftAndRightDoNothingOnApplyAndCancel",
                 false,
                 false,
                 {D, C, U, L, R, U, L, R},
                 State::Settings,
                 9,
                 Result::None}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// Walks down the page once and changes options on the way, so each expected row number depends on
// all the earlier presses.
TEST(GameMenu, OptionRowsCycleInTheirRowOrderAndCancelRestoresThem) {
    GameMenuModel menu = openMenu(false, false);
    const DisplaySettings before = menu.live;
    press(menu, D);
    press(menu, C);  // the settings page
    ASSERT_EQ(menu.state, State::Settings);
    // Confirm on an option row steps it forward, as Right does.
    press(menu, C);  // row 0: the window mode, forward
    EXPECT_EQ(menu.live.fullscreen, 1);
    press(menu, D);
    press(menu, L);  // row 1: sizing backward from Integer
    EXPECT_EQ(menu.live.scaling, ScalingMode::Stretch);
    press(menu, D);
    press(menu, R);  // row 2 is filtering once the sizing is not Integer
    EXPECT_EQ(menu.live.filtering, FilteringMode::Bilinear);
    // Row 2 stands for filtering or for the integer scale, depending on the sizing. The scale
    // staying at 0 shows that the press went to filtering alone.
    EXPECT_EQ(menu.live.integerScale, 0u);
    press(menu, D);
    press(menu, R);  // row 3: smoothing
    EXPECT_EQ(menu.live.interpolate, 1);
    // Three Downs go from row 3 to row 6, passing two options this test leaves alone.
    press(menu, D);
    press(menu, D);
    press(menu, D);
    press(menu, L);  // row 6: aspect backward from Original
    EXPECT_EQ(menu.live.aspect, AspectMode::Ultrawide);
    press(menu, D);
    press(menu, D);
    press(menu, R);  // row 8: timing
    EXPECT_EQ(menu.live.timing, TimingCategory::Original);
    // The edits went to live. The copy taken when the page opened must not follow them, or back
    // would have nothing to restore.
    EXPECT_EQ(menu.saved, before);

    EXPECT_EQ(menu.back(), State::GameMenu);
    EXPECT_EQ(menu.live, before) << "back undoes every change of the page";
}

TEST(GameMenu, RowTwoChangesTheIntegerScaleWhileTheSizingIsInteger) {
    GameMenuModel menu;
    menu.reset(DisplaySettings{});
    // Opens the page straight from the game, on row 0, with the sizing still at its Integer
    // default.
    menu.openSettings(0);
    press(menu, D);
    press(menu, D);
    press(menu, L);
    EXPECT_EQ(menu.live.integerScale, 32u) << "backward from Auto wraps to the largest factor";
    // The first Right goes from 32 over the end to Auto, the second from Auto to 1.
    press(menu, R);
    press(menu, R);
    EXPECT_EQ(menu.live.integerScale, 1u);
    EXPECT_EQ(menu.live.filtering, FilteringMode::Nearest);
}

TEST(GameMenu, AppliedChoicesStayAndTheGameMenuShowsSettingsSelected) {
    GameMenuModel menu = openMenu(false, false);
    press(menu, D);
    press(menu, C);
    press(menu, R);  // borderless fullscreen
    // Up from row 0 wraps to Cancel on row 10, and the second Up reaches Apply on row 9.
    press(menu, U);
    press(menu, U);
    EXPECT_TRUE(press(menu, C));
    // Choosing Apply does not close the page. This separate call does, and unlike back it keeps
    // the live settings, as the fullscreen check shows.
    menu.leaveSettings();
    EXPECT_EQ(menu.state, State::GameMenu);
    EXPECT_EQ(menu.selectedRow, 1u);
    EXPECT_EQ(menu.live.fullscreen, 1);
}

// Where the cursor stands after a successful Apply: on Settings when the page returns to the
// game menu, and on Resume once a page opened straight from the game (F10) has closed the menu
// and the menu is opened again.
TEST(GameMenu, TheCursorAfterApplyDependsOnWhereThePageReturns) {
    // The cases differ in how the page is opened. Each route must leave the cursor on the page's
    // row 0, because the shared steps below reach Apply with two Ups.
    struct Case {
        const char* name;
        std::function<void(GameMenuModel&)> openPage;
        State state;
        std::uint32_t row;
    };
    const Case cases[] = {
        {"from the game menu's Settings row",
         [](GameMenuModel& menu) {
             menu.open(true, 0, CloseConfirmationKind::CareerSaved);
             press(menu, D);
             press(menu, C);
         },
         State::GameMenu, 1},
        {"from F10 over the game menu's Resume row",
         [](GameMenuModel& menu) {
             menu.open(true, 0, CloseConfirmationKind::CareerSaved);
             // The page is opened over a menu whose cursor is on Resume (0), yet leaving it
             // selects Settings (1).
             menu.openSettings(0);
         },
         State::GameMenu, 1},
        {"from F10 in the race, then reopened", [](GameMenuModel& menu) { menu.openSettings(0); },
         State::Closed, 0},
        {"from F10 in the race, then the focus went away",
         [](GameMenuModel& menu) {
             menu.openSettings(0);
             // The page stays open; what changes is where it returns, from the closed menu to the
             // game menu.
             menu.pauseIntoMenu(0, true, CloseConfirmationKind::CareerSaved);
         },
         State::GameMenu, 1},
    };
    for (const Case& c : cases) {
        GameMenuModel menu;
        menu.reset(DisplaySettings{});
        c.openPage(menu);
        // Stops the test here if the page is not open, since the next presses would then act on
        // some other menu.
        ASSERT_EQ(menu.state, State::Settings) << c.name;
        press(menu, U);
        press(menu, U);
        ASSERT_TRUE(press(menu, C)) << c.name << ": Apply";
        menu.leaveSettings();
        EXPECT_EQ(menu.state, c.state) << c.name;
        EXPECT_EQ(menu.selectedRow, c.row) << c.name;
        // Applies to the one case that ends closed: opening again must start on Resume and not on
        // the Settings row.
        if (menu.state == State::Closed) {
            menu.open(true, 0, CloseConfirmationKind::CareerSaved);
            EXPECT_EQ(menu.selectedRow, 0u) << c.name << ": reopened on Resume";
        }
    }
}

TEST(GameMenu, SettingsOpenedStraightAwayGoBackToWhereTheMenuWas) {
    GameMenuModel menu;
    menu.reset(DisplaySettings{});
    menu.openSettings(0);
    EXPECT_EQ(menu.returnState, State::Closed);
    // Writes the option directly in place of a press; back must undo it from the saved copy all
    // the same.
    menu.live.aspect = AspectMode::Widescreen;
    EXPECT_EQ(menu.back(), State::Closed);
    EXPECT_EQ(menu.selectedRow, 0u);
    EXPECT_EQ(menu.live.aspect, AspectMode::Original);

    // Losing the focus on a page opened straight away makes its way back the game menu.
    menu.openSettings(0);
    // Pausing does not leave the page, but it redirects the way back to the game menu and takes
    // over whether Leave Race is offered.
    menu.pauseIntoMenu(0, true, CloseConfirmationKind::CareerSaved);
    EXPECT_EQ(menu.state, State::Settings);
    EXPECT_EQ(menu.back(), State::GameMenu);
    EXPECT_EQ(menu.selectedRow, 1u);
    EXPECT_TRUE(menu.canLeaveRace);

    // Opening the page that is already open keeps the copy it took.
    menu.openSettings(0);
    menu.live.scaling = ScalingMode::Fit;
    // Had this second call copied live again, saved would hold Fit and cancelling could no longer
    // bring back Integer.
    menu.openSettings(0);
    EXPECT_EQ(menu.saved.scaling, ScalingMode::Integer);
}

TEST(GameMenu, PausingOnAConfirmationOnlyUpdatesWhatItOffers) {
    GameMenuModel menu = openMenu(false, false);
    // Up wraps from Resume to Quit, and confirming there opens the confirmation with its cancel
    // row selected.
    press(menu, U);
    press(menu, C);
    ASSERT_EQ(menu.state, State::QuitConfirmation);
    // The confirmation and its row stay as they are; the closing kind and the Leave Race
    // permission are replaced.
    menu.pauseIntoMenu(C, true, CloseConfirmationKind::RaceRestarts);
    EXPECT_EQ(menu.state, State::QuitConfirmation);
    EXPECT_EQ(menu.selectedRow, 0u);
    EXPECT_EQ(menu.closeKind, CloseConfirmationKind::RaceRestarts);
    EXPECT_TRUE(menu.canLeaveRace);
    // The held confirm was not taken as held here, so it acts as a press.
    menu.handleButtons(C);
    // Row 0 of a confirmation cancels, so the press leads back to the game menu and not to
    // quitting.
    EXPECT_EQ(menu.state, State::GameMenu);
}

TEST(GameMenu, PausingAClosedMenuOpensItAndForgetsAnUnreadResult) {
    GameMenuModel menu = openMenu(true, false);
    press(menu, D);
    press(menu, D);
    press(menu, C);
    // Looks at the field directly, because takeResult would clear the result that pausing is meant
    // to discard.
    ASSERT_EQ(menu.result, Result::LeaveRace);
    menu.pauseIntoMenu(0, false, CloseConfirmationKind::PlainQuestion);
    EXPECT_EQ(menu.state, State::GameMenu);
    EXPECT_EQ(menu.takeResult(), Result::None);
    // The second argument of the pause is false, so the Leave Race row is gone: four rows become
    // three.
    EXPECT_EQ(menu.rowCount(), 3u);
}

TEST(GameMenu, ButtonsHeldWhenItOpensGiveNoPress) {
    GameMenuModel menu;
    menu.reset(DisplaySettings{});
    // The second argument is the mask already held at opening. It becomes the previous mask, so
    // the same mask in the next update contains no new press.
    menu.open(false, C | D, CloseConfirmationKind::PlainQuestion);
    menu.handleButtons(C | D);
    EXPECT_EQ(menu.state, State::GameMenu);
    EXPECT_EQ(menu.selectedRow, 0u);
    menu.handleButtons(D);  // confirm released, down still held
    // Down is held in both updates and gives nothing. Confirm is new and acts on row 0, Resume,
    // which closes the menu.
    menu.handleButtons(D | C);
    EXPECT_EQ(menu.state, State::Closed) << "a new confirm press acts";
}

TEST(GameMenu, WaitForReleaseIgnoresEveryButtonUntilNoneIsHeld) {
    GameMenuModel menu = openMenu(false, false);
    menu.waitForRelease = true;
    menu.handleButtons(C);
    // Down is newly pressed here but is ignored as well, and a change of buttons does not end the
    // wait.
    menu.handleButtons(C | D);
    EXPECT_EQ(menu.state, State::GameMenu);
    EXPECT_EQ(menu.selectedRow, 0u);
    EXPECT_TRUE(menu.waitForRelease);
    // The update without buttons only ends the wait; presses act from the next update on.
    menu.handleButtons(0);
    EXPECT_FALSE(menu.waitForRelease);
    press(menu, D);
    EXPECT_EQ(menu.selectedRow, 1u);
}

TEST(GameMenu, ARecordThatGoesAwayTakesItsRowAndASelectionBeyondTheRows) {
    GameMenuModel menu = openMenu(false, true);
    EXPECT_EQ(menu.rowCount(), 4u);
    // With four rows, Up from Resume selects Quit on row 3, which will not exist once the clear
    // row is gone.
    press(menu, U);
    ASSERT_EQ(menu.selectedRow, 3u);
    GameMenuRecord record;
    record.raceActive = true;
    record.clearable = false;
    record.label = L"Rival";
    menu.updateRecord(record);
    EXPECT_EQ(menu.rowCount(), 3u);
    // Row 3 is beyond the three rows left, so the selection goes to Resume and not to the new last
    // row.
    EXPECT_EQ(menu.selectedRow, 0u);
    EXPECT_TRUE(menu.recordRaceActive);
    EXPECT_EQ(menu.recordLabelText, L"Rival");

    // The reverse of the pair above: clearable without an active record race is not enough for the
    // clear row.
    record.raceActive = false;
    record.clearable = true;
    menu.updateRecord(record);
    EXPECT_FALSE(menu.canClearRecord) << "only a record race offers clearing";
}

// With no rows, a confirm press has nothing to act on, and back stays at Closed.
TEST(GameMenu, ClosedMenuIgnoresButtonsAndHasNoRows) {
    GameMenuModel menu;
    menu.reset(DisplaySettings{});
    EXPECT_FALSE(press(menu, C));
    EXPECT_EQ(menu.state, State::Closed);
    EXPECT_EQ(menu.rowCount(), 0u);
    EXPECT_EQ(menu.back(), State::Closed);
}

// The order of the checks shows in the rows. Local players without a saved championship lose
// progress, even beside a career. Otherwise a career or saved championship restarts its race if
// that race is both live and a competition, and counts as saved in every other case. With none of
// these the question stays plain, even during a race.
TEST(GameMenu, CloseConfirmationKinds) {
    struct Case {
        const char* name;
        // Filled by position in the cases. For example, {3, true, false, true, true} is three
        // local players beside a career, no saved championship, and a live competition race.
        CloseContext context;  // local players, career, saved championship, live race, competition
        CloseConfirmationKind kind;
    };
    const Case cases[] = {
        {"no saved game", {0, false, false, false, false}, CloseConfirmationKind::PlainQuestion},
        {"no saved game, a race",
         {0, false, false, true, true},
         CloseConfirmationKind::PlainQuestion},
        {"career in the menus", {0, true, false, false, false}, CloseConfirmationKind::CareerSaved},
        {"career, Practice race",
         {0, true, false, true, false},
         CloseConfirmationKind::CareerSaved},
        {"career, competition race over",
         {0, true, false, false, true},
         CloseConfirmationKind::CareerSaved},
        {"career, competition race",
         {0, true, false, true, true},
         CloseConfirmationKind::RaceRestarts},
        {"native championship",
         {1, false, false, false, false},
         CloseConfirmationKind::UnsavedProgressLost},
        {"native championship beside a career",
         {3, true, false, true, true},
         CloseConfirmationKind::UnsavedProgressLost},
        // A saved championship is written at quitting and keeps the checkpoint of its race's
        // start, as a career does: none of it waits for a manual save.
        {"saved championship in the menus",
         {1, false, true, false, false},
         CloseConfirmationKind::CareerSaved},
        {"saved championship, its race",
         {7, false, true, true, true},
         CloseConfirmationKind::RaceRestarts},
        {"saved championship, a practice race",
         {1, false, true, true, false},
         CloseConfirmationKind::CareerSaved},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(closeConfirmationKind(c.context), c.kind) << c.name;
    }
}

}  // namespace
}  // namespace tvn::app
