// The saved multiplayer game over the session: saved multiplayer mode, a new game from its name
// through the setup and the opening to its first save, opening a saved game (from memory, from
// disk, from a backup), when the open game is written, and the way back to its game menu.
#include "game_session/multiplayer_games.h"

#include <stdexcept>

#include "common/image_map/season_addresses.h"
#include "game_session/local_players.h"
#include "overlays/career_overlay_page.h"
#include "overlays/multiplayer_game_steps.h"
#include "storage/career_record.h"

namespace tvn {

using Page = MultiplayerOverlayPage;

std::uint8_t MultiplayerGames::additionalLocalPlayers() const {
    // The tvn:: prefix picks the free function from local_players.h. Without it the name would
    // resolve to this member, which takes no argument, and the call would not compile.
    return tvn::additionalLocalPlayers(s_.image);
}

// Only the overlay's memory of the open game is cleared. The store is not touched, and
// lastUsedFolder and a new game still being created (newGame, newCheckpoint, newGamePending) keep
// their values.
void MultiplayerGames::dropOpenGame() {
    s_.overlay.gameOpen = false;
    s_.overlay.openGame = runtime::SavedGameEntry{};
    s_.overlay.checkpoint.clear();
    s_.overlay.championshipRunning = false;
    s_.overlay.practiceRun = false;
    s_.overlay.dirty = false;
}

// Works once per session state: it needs the save store, the player-count menu, and no multiplayer
// store yet. A second call therefore throws while s_.store is still set.
void MultiplayerGames::enterMode(const std::filesystem::path& settingsPath) {
    if (!s_.saveStore || s_.store || !s_.opening.inPhase(OpeningPhase::PlayerCountMenu)) {
        throw std::logic_error("Saved multiplayer starts at the mode chooser");
    }
    s_.store = std::make_unique<runtime::MultiplayerSaveStore>(*s_.saveStore, *s_.pristineImage,
                                                               settingsPath);
    // Read now so that cancelNewGame has a folder to hand back to the store even when no game has
    // been opened yet.
    s_.overlay.lastUsedFolder = s_.store->lastGameSelection();
}

// The open game, if there is one, stays open and untouched; finishCreation replaces it only once
// the new game has been saved. Until then newGamePending keeps autosave and saveGame from writing.
void MultiplayerGames::beginNewGame() {
    s_.overlay.newGamePending = true;
    s_.overlay.practiceRun = false;
    s_.overlay.typedName = "New Game";
    s_.overlay.firstKeyReplaces = true;
    s_.overlay.setupDivision = 0;
    s_.overlay.setupLeague = 0;
    // Typing gets an image of its own, so applyTypedKeys never changes the key matrix in the
    // session's image.
    s_.overlay.typingKeyboard = std::make_unique<ChipRamImage>(*s_.pristineImage);
    s_.overlay.newGame.reset();
    s_.overlay.newCheckpoint.clear();
    setPage(Page::NameEntry);
}

// No saved game exists yet after this step. The chosen division and league are written into a
// fresh copy of the pristine image, the opening restarts from that copy, and createGame makes the
// record when the opening has ended.
void MultiplayerGames::confirmChampionshipSetup() {
    auto start = std::make_unique<ChipRamImage>(*s_.pristineImage);
    start->writeByte(season_address::kDivision,
                     static_cast<std::uint8_t>(s_.overlay.setupDivision));
    start->writeByte(season_address::kLeague, static_cast<std::uint8_t>(s_.overlay.setupLeague));
    s_.careers.multiplayerOpening = true;
    s_.careers.newCareerPending = false;
    s_.overlay.page = Page::Closed;
    // The open career keeps its suspended season until the new game's first save drops it.
    std::vector<std::uint8_t> season = s_.careers.suspendedSeason;
    s_.restartOpeningAtNames(*start, true, 0);
    // The season was copied before the restart and is put back after it, so nothing the restart
    // does to this field survives.
    s_.careers.suspendedSeason = std::move(season);
}

void MultiplayerGames::createGame() {
    runtime::SavedGameEntry entry;
    entry.identity = runtime::newCareerIdentity();
    entry.name = s_.overlay.typedName;
    entry.division = s_.overlay.setupDivision;
    entry.league = s_.overlay.setupLeague;
    entry.savedTime = s_.overlay.saveClock.stamp();
    entry.state = runtime::SavedGameFileState::Valid;
    // The image counts the players beside the first, so a stored 1 becomes a playerCount of 2.
    entry.playerCount = additionalLocalPlayers() + 1u;
    // Entry and checkpoint are parked in the overlay rather than passed on, so a later retry can
    // write the same game again without taking a new checkpoint.
    s_.overlay.newGame = std::move(entry);
    s_.overlay.newCheckpoint = s_.takeCheckpoint();
    finishCreation();
}

// Runs from createGame and again for the FinishCreation page action. A failed attempt leaves
// newGame, newCheckpoint and newGamePending as they are, so the next one writes the same identity,
// name and time.
void MultiplayerGames::finishCreation() {
    runtime::SavedGameEntry& game = *s_.overlay.newGame;
    s_.saveStore->retryFailed();
    // The folder the store returns is kept in the entry, so a repeated attempt names the same
    // folder instead of passing an empty one again.
    game.folder = s_.store->saveGame(game.identity, game.name, game.savedTime,
                                     s_.overlay.newCheckpoint, game.folder);
    bool saved = s_.flushSaves(false);
    if (saved) {
        // The game is flushed before it is recorded as the last one used, so that a failed game
        // write never leaves the selection pointing at it. The selection then needs a flush of its
        // own.
        s_.store->saveLastGame(savedGameFolderKey(game));
        saved = s_.flushSaves(false);
    }
    if (saved) {
        s_.overlay.openGame = game;
        s_.overlay.gameOpen = true;
        s_.overlay.checkpoint = s_.overlay.newCheckpoint;
        s_.overlay.lastUsedFolder = savedGameFolderKey(game);
        s_.overlay.championshipRunning = false;
        s_.overlay.newGamePending = false;
        // The reference game points into this optional, so each read of it has to come before the
        // reset.
        s_.overlay.newGame.reset();
        s_.overlay.newCheckpoint.clear();
        // The career is let go only after both flushes succeeded; a failed creation leaves it
        // open.
        s_.dropOpenCareer();
        s_.overlay.dirty = false;
        s_.overlay.page = Page::GameMenu;
    } else {
        s_.overlay.page = Page::CreationFailed;  // the new game waits for Retry or Cancel
    }
    s_.overlay.selectedItem = 0;
    s_.resetNavigationInput(FrameInput{});
}

// newGame is empty until createGame has run, so cancelling from the name or setup page asks
// nothing of the store. If the store throws, newGame and newGamePending are kept and the notice
// leads back to CreationFailed, where the player can choose again.
void MultiplayerGames::cancelNewGame() {
    try {
        if (s_.overlay.newGame) {
            s_.store->cancelNewGame(*s_.overlay.newGame, s_.overlay.lastUsedFolder);
            s_.overlay.newGame.reset();
        }
        s_.overlay.newCheckpoint.clear();
        s_.overlay.newGamePending = false;
        setPage(Page::Chooser);
    } catch (const std::exception& error) {
        showNotice(error.what(), Page::CreationFailed);
    }
}

bool MultiplayerGames::openGame(const std::string& folder) {
    try {
        std::optional<HeldMultiplayerGame> open;
        if (s_.overlay.gameOpen) {
            // The open game is offered along with its checkpoint in memory, so the reader has more
            // than the store to choose from.
            open = HeldMultiplayerGame{s_.overlay.openGame, s_.overlay.checkpoint};
        }
        MultiplayerGameToOpen found = readMultiplayerGameToOpen(*s_.store, folder, open);
        // Reading and restoring come before the overlay's fields change: if either throws, the
        // overlay still describes the game that was open before. The restore must also precede the
        // move of the checkpoint below.
        s_.restoreCheckpoint(found.game.checkpoint, FrameInput{}, false);
        s_.overlay.openGame = std::move(found.game.entry);
        s_.overlay.checkpoint = std::move(found.game.checkpoint);
        s_.overlay.gameOpen = true;
        s_.overlay.championshipRunning = found.championshipRunning;
        s_.overlay.practiceRun = false;
        s_.overlay.dirty = false;
        s_.overlay.newGamePending = false;
        s_.overlay.openGame.savedTime = s_.overlay.saveClock.stamp();
        s_.overlay.lastUsedFolder = folder;
        const runtime::SavedGameEntry& game = s_.overlay.openGame;
        // Opening counts as use, so the entry goes back to the store at once with its new
        // savedTime.
        s_.store->saveGame(game.identity, game.name, game.savedTime, s_.overlay.checkpoint,
                           game.folder);
        s_.store->saveLastGame(folder);
        setPage(Page::GameMenu);
        if (found.recovered) {
            // Replaces the game menu page just set; the notice remembers that menu as its return
            // page.
            showNotice("Game recovery copy restored", Page::GameMenu);
        }
        return true;
    } catch (const std::exception& error) {
        showNotice(error.what(), Page::Chooser);
        return false;
    }
}

// A phase change only marks the game dirty, and the mark outlives fades and races. Entering Race
// from a menu, for example, sets dirty, but the write waits for a call where no fade runs and the
// phase is no longer Race.
void MultiplayerGames::autosave(NativeMenuPhase phaseBefore) {
    if (!s_.store || !s_.overlay.gameOpen || s_.overlay.newGamePending || s_.overlayPageOpen() ||
        s_.isOpeningActive() || !s_.menuController) {
        return;
    }
    const auto atMainMenu = [&] { return s_.menuController->phase() == NativeMenuPhase::MainMenu; };
    // A practice run leaves before the dirty mark is set, so its phase changes never cause a
    // write.
    if (s_.overlay.practiceRun) {
        if (!s_.fade.running() && atMainMenu()) {
            returnToGameMenu();  // the practice ends
        }
        return;
    }
    if (s_.frontEndPhase() != phaseBefore) {
        s_.overlay.dirty = true;
    }
    if (s_.fade.running()) {
        return;
    }
    if (s_.overlay.dirty && s_.menuController->phase() != NativeMenuPhase::Race) {
        saveGame();
    }
    if (!s_.fade.running() && atMainMenu()) {
        returnToGameMenu();
    }
}

// Repeats many of autosave's guards because other methods call it directly. An image with no
// additional local player is refused as well, so a one-player state cannot overwrite a multiplayer
// game.
void MultiplayerGames::saveGame() {
    if (!s_.overlay.gameOpen || s_.overlay.newGamePending || s_.overlay.practiceRun ||
        s_.overlayPageOpen() || s_.isOpeningActive() || s_.fade.running() ||
        additionalLocalPlayers() == 0) {
        return;
    }
    s_.overlay.checkpoint = s_.takeCheckpoint();
    runtime::SavedGameEntry entry =
        s_.store->makeEntry(s_.overlay.openGame.identity, s_.overlay.openGame.name,
                            s_.overlay.saveClock.stamp(), s_.overlay.checkpoint);
    // makeEntry is not given the folder, so it is carried over before the old entry is replaced;
    // the save then goes to the same place.
    entry.folder = s_.overlay.openGame.folder;
    s_.overlay.openGame = std::move(entry);
    s_.overlay.championshipRunning = s_.overlay.openGame.championshipRunning;
    const runtime::SavedGameEntry& game = s_.overlay.openGame;
    s_.store->saveGame(game.identity, game.name, game.savedTime, s_.overlay.checkpoint,
                       game.folder);
    s_.overlay.dirty = false;
}

// A failed write that the player has not accepted stops the restore: the save-failure page asks
// (Retry / Continue without saving) over whatever shows, and the caller tries again later.
bool MultiplayerGames::restoreOpenGame() {
    // Once the player has accepted going on without saving, the condition stops early and no flush
    // is attempted.
    if (s_.saveStore && !s_.careers.continueWithoutSaving && !s_.flushSaves(false)) {
        s_.careers.noticeReturnPage = runtime::kCareerPageClosed;
        s_.setCareerPage(runtime::kCareerPageSaveFailure);
        return false;
    }
    // The restore receives only a span, so it reads from a local copy that stays valid even if the
    // overlay's checkpoint changes meanwhile.
    const std::vector<std::uint8_t> bytes = s_.overlay.checkpoint;
    s_.restoreCheckpoint(bytes, FrameInput{}, s_.careers.continueWithoutSaving);
    return true;
}

void MultiplayerGames::returnToGameMenu() {
    if (s_.overlay.practiceRun) {
        // Restoring the game discards the practice.
        if (!restoreOpenGame()) {
            return;  // the practice stays until the failure page is answered
        }
        // Cleared only after a successful restore. While it stays set, autosave calls this method
        // again at the main menu once the failure page has closed.
        s_.overlay.practiceRun = false;
    } else if (!s_.overlay.pageOpen()) {
        // Has to run before the page becomes GameMenu, because saveGame does nothing while an
        // overlay page is open.
        saveGame();
    }
    s_.overlay.page = Page::GameMenu;
    s_.overlay.selectedItem = 0;
    s_.resetNavigationInput(FrameInput{});
}

}  // namespace tvn
