/*
 * Plays the game's menus by scripted input for the saved-game tests. The constructor prepares the
 * image, enters the careers and then the multiplayer mode over the stores in the root folder, and
 * waits for the first transition to end. The input helpers mostly settle after their presses, so
 * that the next one meets a page ready for it. createThreePlayerGame chains them from the mode
 * chooser to the game menu and checks the page after each stage.
 */
#include "saved_game_runs.h"

namespace tvn::fixtures {

namespace {

using Page = MultiplayerOverlayPage;

// The car blocks of the drivers that local players take (ladder positions 11 - additional
// players .. 11): each its driving keys, as the disk's blocks hold them for a local race.
constexpr std::uint32_t kCarBlocks = 0x5FB26;
constexpr std::uint32_t kCarBlockBytes = 5;
constexpr std::uint8_t kCarBlock[kCarBlockBytes] = {0x4C, 0x4D, 0x4F, 0x4E, 0x40};

}  // namespace

SavedGameRun::SavedGameRun(const std::filesystem::path& root, platform::FileSystem& fileSystem) {
    NativeGame& game = script_.game();
    // Drivers 4 to 11 cover up to seven additional players (11 - 7 = 4). Driver 4's block starts 5
    // x 4 = 20 bytes after kCarBlocks.
    for (std::uint32_t driver = 4; driver < 12; ++driver) {
        game.image().copyIn(kCarBlocks + kCarBlockBytes * driver, kCarBlock);
    }
    game.enterCareersMode(root, root / "hall", root / "enhanced-hall", root / "settings.ini",
                          fileSystem);
    game.enterMultiplayerMode(root / "settings.ini");
    game.setNavigationMode(NavigationMode::Responsive);
    settle();
}

// The helpers here ignore the result, so a transition that outlasts the limit shows up later as a
// wrong page or phase.
bool SavedGameRun::settle(double seconds) {
    return script_.waitUntil(
        [](const NativeGame& g) { return g.transitionStep() == TransitionStep::None; }, seconds);
}

void SavedGameRun::confirm() {
    script_.press(kMenuFire);
    settle();
}

// Unlike confirm(), this does not settle: it is meant for moving the choice within a page.
void SavedGameRun::down(int times) {
    for (int k = 0; k < times; ++k) {
        script_.press(kMenuDown);
    }
}

void SavedGameRun::back() {
    FrameInput input;
    input.back = 1;
    script_.hold(input, 0.1);
    // Idle input after the hold lets Back be seen as released before the menus are used again.
    script_.hold(FrameInput{}, 0.2);
    settle();
}

void SavedGameRun::raceAndLeave(double seconds) {
    FrameInput up;
    up.raceControls = kControlUp;
    script_.hold(up, seconds);
    FrameInput leave;
    leave.leaveRace = 1;
    // The request to leave is in the input of a single frame, with Up no longer held.
    script_.frame(leave);
    settle();
}

// The phase is tested before each press, so nothing is pressed when the menus are already there,
// and the final test covers the last press.
bool SavedGameRun::confirmUntil(NativeMenuPhase phase, int presses) {
    for (int k = 0; k < presses && game().frontEndPhase() != phase; ++k) {
        confirm();
    }
    return game().frontEndPhase() == phase;
}

// The run must stand at the mode chooser with its first choice selected, as after construction.
// `why` is written on failure only.
bool createThreePlayerGame(SavedGameRun& run, const std::string& name, std::string& why) {
    NativeGame& game = run.game();
    const auto page = [&] { return game.multiplayer().page; };
    // Several players on the mode chooser: the multiplayer chooser opens.
    run.down(1);
    run.confirm();
    if (page() != Page::Chooser) {
        why = "no chooser; opening phase " +
              std::to_string(game.opening() ? static_cast<int>(game.opening()->phase()) : -1) +
              " careers page " + std::to_string(game.careers().page) + " mp page " +
              std::to_string(static_cast<int>(page())) + " step " +
              std::to_string(static_cast<std::uint32_t>(game.transitionStep())) + " several " +
              std::to_string(game.opening() && game.opening()->severalPlayers());
        return false;
    }
    // The place of "New Game" depends on the items offered, as "Continue" can come first, so its
    // index gives the number of Down presses. If it is missing, the first item is confirmed and
    // the name page check fails.
    const auto& items = game.multiplayer().chooserItems;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k] == MultiplayerChooserItem::NewGame) {
            run.down(static_cast<int>(k));
        }
    }
    run.confirm();
    if (page() != Page::NameEntry) {
        why = "no name page";
        return false;
    }
    run.script().type(name + "\n");
    if (page() != Page::ChampionshipSetup) {
        why = "no setup page after typing " + game.multiplayer().typedName;
        return false;
    }
    run.down(2);
    run.confirm();  // "Continue": the opening asks for the players
    // Two things must hold: the multiplayer pages have closed and the opening has taken over the
    // input.
    if (game.multiplayer().pageOpen() || !game.isOpeningActive()) {
        why = "no opening after the setup";
        return false;
    }
    const char* const players[] = {"ANN", "BO", "CY"};
    for (int k = 0; k < 3; ++k) {
        if (!game.opening() || game.opening()->phase() != OpeningPhase::NameEntry) {
            why = "no name entry for player " + std::to_string(k + 1);
            return false;
        }
        run.script().type(std::string(players[k]) + "\n");
        run.settle();
        // After ANN and BO a confirm accepts another player. After CY the question is left open,
        // for the Down below to move to the other answer.
        if (k < 2) {
            run.confirm();  // another player
        }
    }
    run.down(1);
    run.confirm();  // no more players: the opening standings
    run.confirm();
    run.settle();
    if (page() != Page::GameMenu) {
        why = "no game menu; page " + std::to_string(static_cast<int>(page()));
        return false;
    }
    return true;
}

}  // namespace tvn::fixtures
