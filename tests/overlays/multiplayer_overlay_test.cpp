// The multiplayer overlay's pages: the status text, the chooser's items, a PNG golden of each
// page, and the page input (moving, typing the game's name, the setup, what each page asks of
// the session).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "overlays/multiplayer_overlay_input.h"
#include "overlays/multiplayer_overlay_pages.h"
#include "session/front_end_image.h"
#include "session/original_keyboard.h"
#include "session/page_golden.h"

namespace tvn {
namespace {

using runtime::SavedGameEntry;
using runtime::SavedGameFileState;
using Page = MultiplayerOverlayPage;
using Action = MultiplayerPageAction;

// The three fields are the direction and fire bits, a mask of direct choices (bit k picks item k)
// and the back button. stepMultiplayerPage takes two such inputs: the buttons newly pressed in
// this step and those held down.
constexpr NativeMenuInput kNone{};
constexpr NativeMenuInput kUp{kMenuUp, 0, 0};
constexpr NativeMenuInput kDown{kMenuDown, 0, 0};
constexpr NativeMenuInput kLeft{kMenuLeft, 0, 0};
constexpr NativeMenuInput kRight{kMenuRight, 0, 0};
constexpr NativeMenuInput kConfirm{kMenuFire, 0, 0};
constexpr NativeMenuInput kBack{0, 0, 1};

// Raw keys of the synthetic keymap.
constexpr std::uint32_t kKeyQ = 0x10;  // "qwertyuiop" from 0x10
constexpr std::uint32_t kKeySpace = 0x40;
constexpr std::uint32_t kKeyBackspace = 0x41;

// The entry carries a full path, but the overlay remembers and returns a game by the last part of
// that path, such as "Cup-aaaaaaaa". The identity is the same 32 letters for each game made here,
// so it cannot tell two of them apart.
SavedGameEntry game(std::string name, std::string folder, std::uint32_t players = 3) {
    SavedGameEntry entry;
    entry.identity = std::string(32, 'a');
    entry.name = std::move(name);
    entry.folder = "/data/multiplayer/" + folder;
    entry.playerCount = players;
    return entry;
}

struct StatusCase {
    const char* name;
    SavedGameEntry entry;
    const char* text;
};

// Championship 2 and round 3 are fixed, which is why the expected texts share "C2" and, while a
// championship runs, "R3/6".
SavedGameEntry statusEntry(SavedGameFileState state, std::uint32_t division, std::uint32_t league,
                           bool running, bool report, bool finish) {
    SavedGameEntry entry = game("Cup", "Cup-aaaaaaaa");
    entry.state = state;
    entry.division = division;
    entry.league = league;
    entry.championshipNumber = 2;
    entry.round = 3;
    entry.championshipRunning = running;
    entry.report = report;
    entry.finish = finish;
    return entry;
}

TEST(MultiplayerOverlayTest, StatusTextSaysPlayersDivisionLeagueAndRound) {
    // The division is shown as 4 minus the stored value, so 0 reads D4 and 3 reads D1, and league
    // 11 reads Super. Finish goes before report, and both are dropped along with the round when no
    // championship runs. A recovered game reads like a valid one, while the missing, damaged and
    // unsupported states replace the whole text.
    const StatusCase cases[] = {
        {"running, next race", statusEntry(SavedGameFileState::Valid, 0, 11, true, false, false),
         "3P D4 Super C2 R3/6 ready"},
        {"running, report", statusEntry(SavedGameFileState::Recovered, 1, 0, true, true, false),
         "3P D3 Normal C2 R3/6 report"},
        {"finish wins over report", statusEntry(SavedGameFileState::Valid, 3, 0, true, true, true),
         "3P D1 Normal C2 R3/6 finish"},
        {"not running", statusEntry(SavedGameFileState::Valid, 2, 11, false, true, true),
         "3P D2 Super C2 ready"},
        {"missing", statusEntry(SavedGameFileState::Missing, 0, 0, true, false, false),
         "Damaged - cannot continue"},
        {"damaged", statusEntry(SavedGameFileState::Damaged, 0, 0, true, false, false),
         "Damaged - cannot continue"},
        {"unsupported", statusEntry(SavedGameFileState::Unsupported, 0, 0, true, false, false),
         "Unsupported save version"},
    };
    for (const StatusCase& c : cases) {
        EXPECT_EQ(multiplayerEntryStatusText(c.entry), c.text) << c.name;
    }
}

TEST(MultiplayerOverlayTest, ChooserOffersContinueOnlyForAReadableLastGame) {
    MultiplayerOverlayState state;
    refreshMultiplayerList(state, {}, std::nullopt);
    EXPECT_EQ(state.chooserItems, std::vector{MultiplayerChooserItem::NewGame});

    std::vector<SavedGameEntry> list = {game("Cup", "Cup-aaaaaaaa"),
                                        game("Derby", "Derby-bbbbbbbb")};
    // The last used game is listed but damaged, so Browse Saved Games appears without Continue.
    list[1].state = SavedGameFileState::Damaged;
    state.lastUsedFolder = "Derby-bbbbbbbb";
    // Index 5 lies past the two entries. The refresh sends such a cursor to the first row, not to
    // the last one, which would be 1.
    state.listCursor = 5;
    refreshMultiplayerList(state, list, std::nullopt);
    EXPECT_EQ(state.chooserItems, (std::vector{MultiplayerChooserItem::NewGame,
                                               MultiplayerChooserItem::BrowseSavedGames}));
    EXPECT_EQ(state.listCursor, 0u);

    state.lastUsedFolder = "Cup-aaaaaaaa";
    refreshMultiplayerList(state, list, std::nullopt);
    EXPECT_EQ(state.chooserItems.front(), MultiplayerChooserItem::Continue);

    // A game open in memory whose folder the library does not list yet.
    OpenMultiplayerGame open{game("New", "New-cccccccc"), true};
    state.lastUsedFolder = "New-cccccccc";
    refreshMultiplayerList(state, list, open);
    EXPECT_EQ(state.chooserItems.size(), 3u);
    open.hasCheckpoint = false;
    refreshMultiplayerList(state, list, open);
    EXPECT_EQ(state.chooserItems.size(), 2u);

    // A game without a folder is known by its identity.
    OpenMultiplayerGame unplaced{game("New", ""), true};
    // The helper always builds a path, so the folder is cleared by hand. The last used value is
    // then compared with the identity in place of a folder name.
    unplaced.entry.folder.clear();
    state.lastUsedFolder = unplaced.entry.identity;
    refreshMultiplayerList(state, list, unplaced);
    EXPECT_EQ(state.chooserItems.front(), MultiplayerChooserItem::Continue);
}

// The state of each page for its golden.
MultiplayerOverlayState pageState(Page page) {
    // The last used folder is set before the refresh, since the refresh compares it with the list
    // to decide on Continue. "Cup" is readable, so the chooser gets its full three items, in the
    // order Continue, New Game, Browse Saved Games.
    MultiplayerOverlayState state;
    state.lastUsedFolder = "Cup-aaaaaaaa";
    std::vector<SavedGameEntry> list;
    const char* names[] = {"Cup", "Derby", "Sprint", "Marathon"};
    for (std::uint32_t k = 0; k < 4; ++k) {
        // Player counts run from 2 to 5 and championship numbers from 0 to 3, so the rows of the
        // list differ: "Marathon", the last, has 5 players and championship 3.
        list.push_back(game(names[k], std::string(names[k]) + "-aaaaaaaa", 2 + k));
        list.back().championshipNumber = k;
    }
    refreshMultiplayerList(state, list, std::nullopt);
    state.page = page;
    return state;
}

TEST(MultiplayerOverlayTest, PageGoldens) {
    // The open game is passed beside the page state. Its entry supplies the name and status line
    // on the game menu, while the list page draws its rows from state.list.
    const std::optional<OpenMultiplayerGame> open = OpenMultiplayerGame{
        statusEntry(SavedGameFileState::Valid, 0, 11, true, false, false), true};

    MultiplayerOverlayState chooser = pageState(Page::Chooser);
    chooser.selectedItem = 1;
    // "Multiplayer": Continue, New Game (selected), Browse Saved Games; the message "Cup".
    EXPECT_EQ(test::compareWithPageGolden(
                  "multiplayer_chooser",
                  buildMultiplayerOverlayPage(test::frontEndImage(), chooser, open, "Saved")),
              "");

    MultiplayerOverlayState menu = pageState(Page::GameMenu);
    // This flag in the page state makes the first item Resume Championship. Without it, confirming
    // that item starts a championship, as the action cases further down show.
    menu.championshipRunning = true;
    // "Cup": Resume Championship, Practise, Saved Games; "3P D4 Super C2 R3/6 ready".
    EXPECT_EQ(test::compareWithPageGolden(
                  "multiplayer_game_menu",
                  buildMultiplayerOverlayPage(test::frontEndImage(), menu, open, "Saving...")),
              "");

    MultiplayerOverlayState list = pageState(Page::GameList);
    // Three rows make a list page, so index 3 is row 0 of the second page (3 / 3 = 1, remainder
    // 0).
    list.listCursor = 3;
    // The second page of the list: "Marathon" alone, selected, "5P D4 Normal C3 ready".
    EXPECT_EQ(test::compareWithPageGolden(
                  "multiplayer_game_list",
                  buildMultiplayerOverlayPage(test::frontEndImage(), list, open, "")),
              "");

    MultiplayerOverlayState empty = pageState(Page::GameList);
    // This second refresh replaces the four games that pageState put in the list.
    refreshMultiplayerList(empty, {}, std::nullopt);
    // "Back" and "No saved games".
    EXPECT_EQ(test::compareWithPageGolden(
                  "multiplayer_game_list_empty",
                  buildMultiplayerOverlayPage(test::frontEndImage(), empty, open, "")),
              "");

    MultiplayerOverlayState name = pageState(Page::NameEntry);
    // Leaving out the first two characters, "Th", gives the 29 that are shown. The underscore of
    // the text cursor comes on top of them.
    name.typedName = "The Grand Championship Of 2026!";  // 31 characters: the last 29 shown
    // "Game name": Continue, Cancel; "e Grand Championship Of 2026!_" and the hint below.
    EXPECT_EQ(test::compareWithPageGolden(
                  "multiplayer_name_entry",
                  buildMultiplayerOverlayPage(test::frontEndImage(), name, open, "NOT SAVED")),
              "");

    MultiplayerOverlayState setup = pageState(Page::ChampionshipSetup);
    // Stored division 1 is shown as 4 - 1 = 3, and league 11 as Super. Item 2 is Continue, after
    // the two settings.
    setup.setupDivision = 1;
    setup.setupLeague = 11;
    setup.selectedItem = 2;
    // "Championship setup": Division: 3, League: Super, Continue (selected), Cancel.
    EXPECT_EQ(test::compareWithPageGolden(
                  "multiplayer_setup",
                  buildMultiplayerOverlayPage(test::frontEndImage(), setup, open, "")),
              "");

    // "Game not created": Retry, Cancel; "A first save is required".
    EXPECT_EQ(test::compareWithPageGolden(
                  "multiplayer_not_created",
                  buildMultiplayerOverlayPage(test::frontEndImage(),
                                              pageState(Page::CreationFailed), open, "NOT SAVED")),
              "");

    MultiplayerOverlayState notice = pageState(Page::Notice);
    notice.noticeText = "Game recovery copy restored";
    // "Multiplayer notice": OK; the notice text.
    EXPECT_EQ(test::compareWithPageGolden(
                  "multiplayer_notice",
                  buildMultiplayerOverlayPage(test::frontEndImage(), notice, open, "Saved")),
              "");
}

// A name page as "New Game" leaves it: "New Game" typed, replaced by the first key.
MultiplayerOverlayState namePage() {
    MultiplayerOverlayState state;
    state.page = Page::NameEntry;
    state.typedName = "New Game";
    state.firstKeyReplaces = true;
    // The name page reads keys from this image and not from the menu input, so it needs one before
    // its first step. The page is left unarmed, as it is just after it opens.
    state.typingKeyboard = std::make_unique<ChipRamImage>(test::frontEndImage());
    return state;
}

// One key pressed and released on the name page, no buttons held.
MultiplayerPageStep typeKey(MultiplayerOverlayState& state, std::uint32_t rawKey) {
    // The key is down for exactly one step and is released without a step of its own. The next
    // call can press the same key again and it types again, as the two spaces in a later test
    // show.
    setAmigaRawKey(*state.typingKeyboard, rawKey, true);
    MultiplayerPageStep step = stepMultiplayerPage(state, kNone, kNone);
    setAmigaRawKey(*state.typingKeyboard, rawKey, false);
    return step;
}

TEST(MultiplayerOverlayTest, TheFirstKeyReplacesTheSuggestedName) {
    MultiplayerOverlayState state = namePage();
    // No idle step is needed before typing: a step with neither Return nor confirm held arms the
    // page and takes the letter at once. The "w" replaces all of "New Game" and the "e" is then
    // added to it.
    typeKey(state, kKeyQ + 1);  // w
    typeKey(state, kKeyQ + 2);  // e
    EXPECT_EQ(state.typedName, "we");
    typeKey(state, kKeyBackspace);
    EXPECT_EQ(state.typedName, "w");

    MultiplayerOverlayState cleared = namePage();
    // As the first key, Backspace removes the whole suggestion and not just its last letter. It
    // also uses up the replacement, so the next letter is simply added.
    typeKey(cleared, kKeyBackspace);
    EXPECT_EQ(cleared.typedName, "");
    EXPECT_FALSE(cleared.firstKeyReplaces);
}

TEST(MultiplayerOverlayTest, ANameKeepsItsFirst32CharactersAndShowsItsLast29) {
    MultiplayerOverlayState state = namePage();
    // Forty keys run through "qwertyuiop" four times. The first replaces "New Game", and those
    // after the 32nd are dropped, which leaves three full rounds and "qw".
    for (std::uint32_t k = 0; k < 40; ++k) {
        typeKey(state, kKeyQ + k % 10);
    }
    EXPECT_EQ(state.typedName, "qwertyuiopqwertyuiopqwertyuiopqw");
    const runtime::NativeMenuImage page =
        buildMultiplayerOverlayPage(test::frontEndImage(), state, std::nullopt, "");
    MultiplayerOverlayState shown = namePage();
    // This is the 32-character name without its first three letters, "qwe". Typing it out in full
    // here lets two pages be compared without a golden. Equal images also mean that the page does
    // not show whether the first key still replaces the name.
    shown.typedName = "rtyuiopqwertyuiopqwertyuiopqw";
    EXPECT_EQ(page, buildMultiplayerOverlayPage(test::frontEndImage(), shown, std::nullopt, ""));
}

TEST(MultiplayerOverlayTest, TheReturnThatOpenedTheNamePageNeitherTypesNorConfirms) {
    MultiplayerOverlayState state = namePage();
    // Return is already down when the page takes its first step, as it would be if it had chosen
    // New Game. The page arms itself only in a step where both Return and the confirm button are
    // up.
    setAmigaRawKey(*state.typingKeyboard, kRawKeyReturn, true);
    EXPECT_EQ(stepMultiplayerPage(state, kNone, kNone).action, Action::None);
    EXPECT_FALSE(state.typingArmed);
    // The confirm button held from the chooser keeps the page unarmed too.
    setAmigaRawKey(*state.typingKeyboard, kRawKeyReturn, false);
    // Confirm is held but not newly pressed, so it appears only in the second input.
    EXPECT_EQ(stepMultiplayerPage(state, kNone, kConfirm).action, Action::None);
    EXPECT_FALSE(state.typingArmed);
    EXPECT_EQ(state.typedName, "New Game");

    // This step finds both released and arms the page. Only now does Return count, and it leads on
    // to the setup with the suggested name accepted as it stands.
    EXPECT_EQ(stepMultiplayerPage(state, kNone, kNone).action, Action::None);
    EXPECT_TRUE(state.typingArmed);
    const MultiplayerPageStep step = typeKey(state, kRawKeyReturn);
    EXPECT_EQ(step.action, Action::ShowPage);
    EXPECT_EQ(step.page, Page::ChampionshipSetup);
    EXPECT_TRUE(step.resetNavigation);
}

TEST(MultiplayerOverlayTest, ANameOfSpacesOnlyStaysOnTheNamePageEmptied) {
    MultiplayerOverlayState state = namePage();
    // The first space replaces the suggestion and the second is added, so spaces are typed like
    // letters. They are trimmed only on confirm, and a name that is empty after trimming keeps the
    // page open with no action.
    typeKey(state, kKeySpace);
    typeKey(state, kKeySpace);
    EXPECT_EQ(state.typedName, "  ");
    const MultiplayerPageStep step = stepMultiplayerPage(state, kConfirm, kConfirm);
    EXPECT_EQ(step.action, Action::None);
    EXPECT_EQ(state.typedName, "");

    MultiplayerOverlayState padded = namePage();
    // The first step already has confirm held, which would keep a fresh page unarmed and the press
    // would be lost, so the test arms it by hand. In the case above, the typed keys had done that.
    padded.typingArmed = true;
    padded.typedName = "  Cup  ";
    EXPECT_EQ(stepMultiplayerPage(padded, kConfirm, kConfirm).page, Page::ChampionshipSetup);
    EXPECT_EQ(padded.typedName, "Cup");
}

TEST(MultiplayerOverlayTest, CursorKeysMoveBetweenContinueAndCancel) {
    MultiplayerOverlayState state = namePage();
    // The selection moves here through raw cursor keys, with no menu direction pressed. These keys
    // enter no text, so the suggested name is still whole at the end.
    typeKey(state, kRawKeyCursorDown);
    EXPECT_EQ(state.selectedItem, 1u);
    // Item 1 is Cancel. The step only reports the action and does not close the page itself, so
    // the same state can be stepped again.
    EXPECT_EQ(stepMultiplayerPage(state, kConfirm, kConfirm).action, Action::CancelNewGame);
    typeKey(state, kRawKeyCursorUp);
    EXPECT_EQ(state.selectedItem, 0u);
    EXPECT_EQ(state.typedName, "New Game");
}

TEST(MultiplayerOverlayTest, SetupCountsTheShownDivisionAndTogglesTheLeague) {
    MultiplayerOverlayState state;
    state.page = Page::ChampionshipSetup;
    // Left counts the shown division up and wraps: a new state shows 4, and the next value is 1,
    // stored as 3. Right counts it down, from 4 to 3.
    stepMultiplayerPage(state, kLeft, kLeft);
    EXPECT_EQ(4 - state.setupDivision, 1u);
    // Back to shown division 4, so that Right and confirm are checked from a known start: 4, then
    // 3, then 2.
    state.setupDivision = 0;
    stepMultiplayerPage(state, kRight, kRight);
    EXPECT_EQ(4 - state.setupDivision, 3u);
    stepMultiplayerPage(state, kConfirm, kConfirm);  // confirm on the division counts it down
    EXPECT_EQ(4 - state.setupDivision, 2u);

    // One row down is the league, which has two values, 0 and 11. Either a direction or confirm
    // switches to the other one.
    stepMultiplayerPage(state, kDown, kDown);
    stepMultiplayerPage(state, kLeft, kLeft);
    EXPECT_EQ(state.setupLeague, 11u);
    stepMultiplayerPage(state, kConfirm, kConfirm);
    EXPECT_EQ(state.setupLeague, 0u);

    // One more row down is Continue, where confirm asks the session to accept the setup. The state
    // stays on this page, so the two steps after it still act on it.
    stepMultiplayerPage(state, kDown, kDown);
    EXPECT_EQ(stepMultiplayerPage(state, kConfirm, kConfirm).action, Action::ConfirmSetup);
    stepMultiplayerPage(state, kRight, kRight);  // not on a setting: nothing
    EXPECT_EQ(state.setupLeague, 0u);
    // Back returns to the name page, whereas the Cancel item on this page gives up the new game.
    EXPECT_EQ(stepMultiplayerPage(state, kBack, kBack).page, Page::NameEntry);
}

TEST(MultiplayerOverlayTest, DirectChoicesSelectOnlyItemsThatExist) {
    MultiplayerOverlayState state = pageState(Page::GameMenu);
    // Bit 3 stands for item 3, which a menu with items 0 to 2 does not have, so the selection
    // stays at 0.
    stepMultiplayerPage(state, {0, 0x08, 0}, {0, 0x08, 0});  // key 4 of three items
    EXPECT_EQ(state.selectedItem, 0u);
    // 0x06 has bits 1 and 2 set and selects item 2. A direct choice only moves the selection;
    // confirm must follow to act on it.
    stepMultiplayerPage(state, {0, 0x06, 0}, {0, 0x06, 0});  // keys 2 and 3: the highest wins
    EXPECT_EQ(state.selectedItem, 2u);
    // Item 2 is Saved Games. It leads to the chooser with the same action that Back gives on this
    // menu.
    EXPECT_EQ(stepMultiplayerPage(state, kConfirm, kConfirm).savedGameAction,
              kActionMultiplayerChooser);
}

TEST(MultiplayerOverlayTest, TheListCursorMovesByRowAndByPageOfThree) {
    MultiplayerOverlayState state;
    state.page = Page::GameList;
    // Seven games make pages of rows 0 to 2, 3 to 5 and 6 alone, so both a full page and a short
    // last page are crossed.
    for (std::uint32_t k = 0; k < 7; ++k) {
        state.list.push_back(game("Game " + std::to_string(k), "G" + std::to_string(k)));
    }
    // Right from 6 would reach 9 and stops at the last row. Left then goes back three, to 3, and
    // Up followed by Right goes to 2 and then 5, keeping the row within the page.
    state.listCursor = 6;
    stepMultiplayerPage(state, kRight, kRight);
    EXPECT_EQ(state.listCursor, 6u);
    stepMultiplayerPage(state, kLeft, kLeft);
    EXPECT_EQ(state.listCursor, 3u);
    stepMultiplayerPage(state, kUp, kUp);
    stepMultiplayerPage(state, kRight, kRight);
    EXPECT_EQ(state.listCursor, 5u);
    stepMultiplayerPage(state, kDown, kDown);
    // The first Down reaches row 6 and this one has no further row, so the cursor stays there and
    // does not wrap to the top.
    stepMultiplayerPage(state, kDown, kDown);
    EXPECT_EQ(state.listCursor, 6u);
    const MultiplayerPageStep step = stepMultiplayerPage(state, kConfirm, kConfirm);
    EXPECT_EQ(step.action, Action::SavedGameAction);
    EXPECT_EQ(step.savedGameAction, kActionOpenMultiplayerGame);
    // The step returns the last part of "/data/multiplayer/G6", not the full path.
    EXPECT_EQ(step.folder, "G6");
}

// One row of the action table. savedGameAction is 0 when the step asks for none, and shown is
// Closed when it names no page to go to. The name is printed only if a check fails.
struct PageActionCase {
    const char* name;
    Page page;
    std::uint32_t selected;
    NativeMenuInput input;
    Action action;
    std::uint32_t savedGameAction;
    Page shown;
};

TEST(MultiplayerOverlayTest, EachPageAsksTheSessionForItsAction) {
    const PageActionCase cases[] = {
        {"chooser back leaves", Page::Chooser, 0, kBack, Action::SavedGameAction,
         kActionLeaveMultiplayer, Page::Closed},
        {"chooser continue", Page::Chooser, 0, kConfirm, Action::SavedGameAction,
         kActionOpenMultiplayerGame, Page::Closed},
        {"chooser new game", Page::Chooser, 1, kConfirm, Action::SavedGameAction,
         kActionNewMultiplayerGame, Page::Closed},
        {"chooser browse", Page::Chooser, 2, kConfirm, Action::ShowPage, 0, Page::GameList},
        {"game menu back", Page::GameMenu, 1, kBack, Action::SavedGameAction,
         kActionMultiplayerChooser, Page::Closed},
        {"game menu start", Page::GameMenu, 0, kConfirm, Action::StartChampionship, 0,
         Page::Closed},
        {"game menu practise", Page::GameMenu, 1, kConfirm, Action::Practise, 0, Page::Closed},
        {"list back", Page::GameList, 0, kBack, Action::ShowPage, 0, Page::Chooser},
        {"name back", Page::NameEntry, 0, kBack, Action::CancelNewGame, 0, Page::Closed},
        {"setup cancel", Page::ChampionshipSetup, 3, kConfirm, Action::CancelNewGame, 0,
         Page::Closed},
        {"not created retry", Page::CreationFailed, 0, kConfirm, Action::FinishCreation, 0,
         Page::Closed},
        {"not created cancel", Page::CreationFailed, 1, kConfirm, Action::CancelNewGame, 0,
         Page::Closed},
        {"not created back", Page::CreationFailed, 0, kBack, Action::CancelNewGame, 0,
         Page::Closed},
        {"notice ok", Page::Notice, 0, kConfirm, Action::ShowPage, 0, Page::CreationFailed},
        {"notice back", Page::Notice, 0, kBack, Action::ShowPage, 0, Page::CreationFailed},
    };
    for (const PageActionCase& c : cases) {
        MultiplayerOverlayState state = pageState(c.page);
        state.selectedItem = c.selected;
        // A notice has no fixed place to return to and uses this field. CreationFailed is chosen
        // because it differs from Closed, so the two notice cases prove that the field is read.
        state.noticeReturnPage = Page::CreationFailed;
        state.typingKeyboard = std::make_unique<ChipRamImage>(test::frontEndImage());
        // The cases make a single step with the button already held. On the name page an unarmed
        // state would take that step just to wait for the release.
        state.typingArmed = true;
        const MultiplayerPageStep step = stepMultiplayerPage(state, c.input, c.input);
        EXPECT_EQ(step.action, c.action) << c.name;
        EXPECT_EQ(step.savedGameAction, c.savedGameAction) << c.name;
        EXPECT_EQ(step.page, c.shown) << c.name;
        // The cases leave their page or start an action, so the step asks for the navigation to be
        // reset. Otherwise the button still held could act again on whatever comes next.
        EXPECT_TRUE(step.resetNavigation) << c.name;
        if (c.savedGameAction == kActionOpenMultiplayerGame) {
            // In this table only Continue opens a game, and its folder comes from lastUsedFolder,
            // which pageState sets to "Cup-aaaaaaaa".
            EXPECT_EQ(step.folder, "Cup-aaaaaaaa") << c.name;
        }
    }

    MultiplayerOverlayState running = pageState(Page::GameMenu);
    // The same item and button gave StartChampionship in the table; this flag alone turns the
    // action into ResumeChampionship.
    running.championshipRunning = true;
    EXPECT_EQ(stepMultiplayerPage(running, kConfirm, kConfirm).action, Action::ResumeChampionship);
    // Moving alone acts on nothing and leaves the held buttons alone.
    const MultiplayerPageStep moved = stepMultiplayerPage(running, kDown, kDown);
    EXPECT_EQ(moved.action, Action::None);
    // The page stays the same after a plain move, so there is no reason to drop the held buttons.
    EXPECT_FALSE(moved.resetNavigation);
}

}  // namespace
}  // namespace tvn
