#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "game_files/multiplayer_save_store.h"
#include "game_files/native_multiplayer_checkpoint.h"
#include "storage/saved_game_entry.h"

// The steps of a saved multiplayer game's lifecycle that work on the store and the checkpoints
// alone; the session calls them and keeps their results.
namespace tvn {

// A saved game as the session holds it while it is open.
struct HeldMultiplayerGame {
    runtime::SavedGameEntry entry;
    std::vector<std::uint8_t> checkpoint;
};

// What opening a game found.
struct MultiplayerGameToOpen {
    HeldMultiplayerGame game;
    bool recovered = false;            // the file was read from a recovery copy
    bool championshipRunning = false;  // its checkpoint is inside a championship
};

// Reads the folder's game file with recovery (always, also for the game already open). The game
// open in memory under that folder goes on from its own checkpoint; otherwise the file must be
// readable: std::runtime_error "Unsupported game version" for another version, "Saved game is
// unavailable" for anything else unreadable. The checkpoint is decoded against the store's
// pristine image (its failures pass on).
MultiplayerGameToOpen readMultiplayerGameToOpen(const runtime::MultiplayerSaveStore& store,
                                                std::string_view folder,
                                                const std::optional<HeldMultiplayerGame>& open);

// A checkpoint taken at the track preview is kept at the page before it, so that a restored game
// builds the preview again.
void holdMultiplayerStateBeforePreview(runtime::NativeMultiplayerCheckpoint& state);
// The state captured as a race starts, made into the checkpoint handed out while the race runs:
// at the page before the preview, with the image's track and league recorded as loaded.
void makePreRaceMultiplayerState(runtime::NativeMultiplayerCheckpoint& state);

}  // namespace tvn
