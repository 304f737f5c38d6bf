// The saved multiplayer game over the session: saved multiplayer mode, a new game from its name
// through the setup and the opening to its first save, opening a saved game (from memory, from
// disk, from a backup), when the open game is written, and the way back to its game menu.
#include <stdexcept>

#include "common/image_map/season_addresses.h"
#include "game_session/native_game_state.h"
#include "overlays/career_overlay_page.h"
#include "overlays/multiplayer_game_steps.h"
#include "storage/career_record.h"

namespace tvn {

using Page = MultiplayerOverlayPage;

// Allowed once, from the player count menu and with a save store present. Afterwards the existence
// of multiplayerStore_ marks the mode, and autosaveMultiplayer does nothing without it.
void NativeGame::State::enterMultiplayerMode(const std::filesystem::path& settingsPath) {
    if (!saveStore_ || multiplayerStore_ ||
        !openingBridge_.inPhase(OpeningPhase::PlayerCountMenu)) {
        throw std::logic_error("Saved multiplayer starts at the mode chooser");
    }
    multiplayerStore_ =
        std::make_unique<runtime::MultiplayerSaveStore>(*saveStore_, *pristineImage_, settingsPath);
    multiplayer_.lastUsedFolder = multiplayerStore_->lastGameSelection();
}

// Resets what an earlier attempt may have left behind and opens the name page. Nothing is written
// until createMultiplayerGame runs.
void NativeGame::State::beginNewMultiplayerGame() {
    multiplayer_.newGamePending = true;
    multiplayer_.practiceRun = false;
    multiplayer_.typedName = "New Game";
    multiplayer_.firstKeyReplaces = true;
    multiplayer_.setupDivision = 0;
    multiplayer_.setupLeague = 0;
    // A separate copy of the pristine image, so work on it touches neither the pristine image nor
    // the session's own.
    multiplayer_.typingKeyboard = std::make_unique<ChipRamImage>(*pristineImage_);
    multiplayer_.newGame.reset();
    multiplayer_.newCheckpoint.clear();
    setMultiplayerPage(Page::NameEntry);
}

// The new game starts from a pristine image with only the chosen division and league written in,
// so nothing of the running session's image carries over.
void NativeGame::State::confirmChampionshipSetup() {
    auto start = std::make_unique<ChipRamImage>(*pristineImage_);
    start->writeByte(season_address::kDivision,
                     static_cast<std::uint8_t>(multiplayer_.setupDivision));
    start->writeByte(season_address::kLeague, static_cast<std::uint8_t>(multiplayer_.setupLeague));
    careers_.multiplayerOpening = true;
    careers_.newCareerPending = false;
    multiplayer_.page = Page::Closed;
    // The open career keeps its suspended season until the new game's first save drops it.
    std::vector<std::uint8_t> season = careers_.suspendedSeason;
    restartOpeningAtNames(*start, true, 0);
    // Put back after the restart, so the season survives whatever the restart does to this field.
    careers_.suspendedSeason = std::move(season);
}

// The entry and checkpoint are kept in multiplayer_ rather than passed along, so
// finishMultiplayerCreation can run again after a failed save with the same identity and bytes.
void NativeGame::State::createMultiplayerGame() {
    runtime::SavedGameEntry entry;
    entry.identity = runtime::newCareerIdentity();
    entry.name = multiplayer_.typedName;
    entry.division = multiplayer_.setupDivision;
    entry.league = multiplayer_.setupLeague;
    entry.savedTime = multiplayer_.saveClock.stamp();
    entry.state = runtime::SavedGameFileState::Valid;
    // The first player is not among the additional ones: three additional players make a count of
    // 4.
    entry.playerCount = additionalLocalPlayers() + 1u;
    multiplayer_.newGame = std::move(entry);
    multiplayer_.newCheckpoint = takeMultiplayerCheckpoint();
    finishMultiplayerCreation();
}

// Clears the career held in memory only; no file is written or removed here.
void NativeGame::State::dropOpenCareer() {
    careers_.careerOpen = false;
    careers_.openCareer = runtime::SavedGameEntry{};
    careers_.openCheckpoint.clear();
    careers_.suspendedSeason.clear();
}

// Needs multiplayer_.newGame to be set. The game becomes the open one only after both flushes
// succeed. On failure the new game, its checkpoint and the open career all stay as they are, so
// the attempt can be repeated or cancelled.
void NativeGame::State::finishMultiplayerCreation() {
    runtime::SavedGameEntry& game = *multiplayer_.newGame;
    saveStore_->retryFailed();
    // The folder returned is kept in the entry and handed back on a repeated attempt.
    game.folder = multiplayerStore_->saveGame(game.identity, game.name, game.savedTime,
                                              multiplayer_.newCheckpoint, game.folder);
    bool saved = flushSaves(false);
    if (saved) {
        // The last-game selection is written only once the game itself has been flushed, so a
        // failed game write does not leave the selection naming it.
        multiplayerStore_->saveLastGame(savedGameFolderKey(game));
        saved = flushSaves(false);
    }
    if (saved) {
        // The variable game refers into newGame, so everything read through it has to come before
        // the reset below.
        multiplayer_.openGame = game;
        multiplayer_.gameOpen = true;
        multiplayer_.checkpoint = multiplayer_.newCheckpoint;
        multiplayer_.lastUsedFolder = savedGameFolderKey(game);
        multiplayer_.championshipRunning = false;
        multiplayer_.newGamePending = false;
        multiplayer_.newGame.reset();
        multiplayer_.newCheckpoint.clear();
        dropOpenCareer();
        multiplayer_.dirty = false;
        multiplayer_.page = Page::GameMenu;
    } else {
        multiplayer_.page = Page::CreationFailed;  // the new game waits for Retry or Cancel
    }
    multiplayer_.selectedItem = 0;
    resetNavigationInput(FrameInput{});
}

// A failure in the store's cancel leaves the new game and its checkpoint in place and returns to
// the failure page with the error's text.
void NativeGame::State::cancelNewMultiplayerGame() {
    try {
        // There is no entry yet if the player cancels before createMultiplayerGame, and then the
        // store has nothing to undo.
        if (multiplayer_.newGame) {
            multiplayerStore_->cancelNewGame(*multiplayer_.newGame, multiplayer_.lastUsedFolder);
            multiplayer_.newGame.reset();
        }
        multiplayer_.newCheckpoint.clear();
        multiplayer_.newGamePending = false;
        setMultiplayerPage(Page::Chooser);
    } catch (const std::exception& error) {
        showMultiplayerNotice(error.what(), Page::CreationFailed);
    }
}

// True means the game is open and its menu shows. Any standard exception on the way becomes a
// notice that leads back to the chooser, and the result is false.
bool NativeGame::State::openMultiplayerGame(const std::string& folder) {
    try {
        std::optional<HeldMultiplayerGame> open;
        // The game already open is offered together with its checkpoint in memory, which may be
        // newer than a write still waiting.
        if (multiplayer_.gameOpen) {
            open = HeldMultiplayerGame{multiplayer_.openGame, multiplayer_.checkpoint};
        }
        MultiplayerGameToOpen found = readMultiplayerGameToOpen(*multiplayerStore_, folder, open);
        // Restored before the open game's fields are replaced: if this throws, they still describe
        // the previous game. The checkpoint also has to be read here before it is moved away
        // below.
        restoreMultiplayerCheckpoint(found.game.checkpoint, FrameInput{}, false);
        multiplayer_.openGame = std::move(found.game.entry);
        multiplayer_.checkpoint = std::move(found.game.checkpoint);
        multiplayer_.gameOpen = true;
        multiplayer_.championshipRunning = found.championshipRunning;
        multiplayer_.practiceRun = false;
        multiplayer_.dirty = false;
        multiplayer_.newGamePending = false;
        // Opening counts as a save: the game gets a new time stamp and is written again, followed
        // by the last-game selection.
        multiplayer_.openGame.savedTime = multiplayer_.saveClock.stamp();
        multiplayer_.lastUsedFolder = folder;
        const runtime::SavedGameEntry& game = multiplayer_.openGame;
        multiplayerStore_->saveGame(game.identity, game.name, game.savedTime,
                                    multiplayer_.checkpoint, game.folder);
        multiplayerStore_->saveLastGame(folder);
        setMultiplayerPage(Page::GameMenu);
        if (found.recovered) {
            showMultiplayerNotice("Game recovery copy restored", Page::GameMenu);
        }
        return true;
    } catch (const std::exception& error) {
        showMultiplayerNotice(error.what(), Page::Chooser);
        return false;
    }
}

// Compares the phase before and after a step to decide when to write. A change only marks the game
// dirty; the write waits until no fade runs and the race phase has been left.
void NativeGame::State::autosaveMultiplayer(NativeMenuPhase phaseBefore) {
    if (!multiplayerStore_ || !multiplayer_.gameOpen || multiplayer_.newGamePending ||
        overlayPageOpen() || isOpeningActive() || !menuController_) {
        return;
    }
    const auto atMainMenu = [&] { return menuController_->phase() == NativeMenuPhase::MainMenu; };
    // A practice run is never written. Once it is back at the main menu with no fade running, the
    // saved game is restored over it.
    if (multiplayer_.practiceRun) {
        if (!fade_.running() && atMainMenu()) {
            returnToMultiplayerGameMenu();  // the practice ends
        }
        return;
    }
    // Marked before the fade test, so a phase change that starts a fade is remembered and saved
    // after the fade ends.
    if (frontEndPhase() != phaseBefore) {
        multiplayer_.dirty = true;
    }
    if (fade_.running()) {
        return;
    }
    if (multiplayer_.dirty && menuController_->phase() != NativeMenuPhase::Race) {
        saveMultiplayerGame();
    }
    if (!fade_.running() && atMainMenu()) {
        returnToMultiplayerGameMenu();
    }
}

// Returns quietly where a save is not wanted or possible. Several of these conditions would
// otherwise make takeMultiplayerCheckpoint throw.
void NativeGame::State::saveMultiplayerGame() {
    if (!multiplayer_.gameOpen || multiplayer_.newGamePending || multiplayer_.practiceRun ||
        overlayPageOpen() || isOpeningActive() || fade_.running() ||
        additionalLocalPlayers() == 0) {
        return;
    }
    multiplayer_.checkpoint = takeMultiplayerCheckpoint();
    runtime::SavedGameEntry entry =
        multiplayerStore_->makeEntry(multiplayer_.openGame.identity, multiplayer_.openGame.name,
                                     multiplayer_.saveClock.stamp(), multiplayer_.checkpoint);
    // makeEntry is not given the folder, so it is carried over from the old entry; the save then
    // goes to the game's existing folder.
    entry.folder = multiplayer_.openGame.folder;
    multiplayer_.openGame = std::move(entry);
    multiplayer_.championshipRunning = multiplayer_.openGame.championshipRunning;
    const runtime::SavedGameEntry& game = multiplayer_.openGame;
    multiplayerStore_->saveGame(game.identity, game.name, game.savedTime, multiplayer_.checkpoint,
                                game.folder);
    // Cleared only after saveGame has returned, so an exception leaves the game marked for another
    // try.
    multiplayer_.dirty = false;
}

// A failed write that the player has not accepted stops the restore: the save-failure page asks
// (Retry / Continue without saving) over whatever shows, and the caller tries again later.
bool NativeGame::State::restoreOpenMultiplayerGame() {
    // Once the player has chosen to continue without saving, the flush is not tried here, and the
    // restore is told to accept unsaved data.
    if (saveStore_ && !careers_.continueWithoutSaving && !flushSaves(false)) {
        careers_.noticeReturnPage = runtime::kCareerPageClosed;
        setCareerPage(runtime::kCareerPageSaveFailure);
        return false;
    }
    // The restore reads through a span, so it gets a copy that stays intact whatever happens to
    // the session's own checkpoint.
    const std::vector<std::uint8_t> bytes = multiplayer_.checkpoint;
    restoreMultiplayerCheckpoint(bytes, FrameInput{}, careers_.continueWithoutSaving);
    return true;
}

// Outside a practice the game is saved on the way, unless a multiplayer page is already open. The
// page is set last because a restore closes it.
void NativeGame::State::returnToMultiplayerGameMenu() {
    if (multiplayer_.practiceRun) {
        // Restoring the game discards the practice.
        if (!restoreOpenMultiplayerGame()) {
            return;  // the practice stays until the failure page is answered
        }
        // Cleared only after the restore worked, so a practice waiting on the failure page is
        // still known as one.
        multiplayer_.practiceRun = false;
    } else if (!multiplayer_.pageOpen()) {
        saveMultiplayerGame();
    }
    multiplayer_.page = Page::GameMenu;
    multiplayer_.selectedItem = 0;
    resetNavigationInput(FrameInput{});
}

}  // namespace tvn
