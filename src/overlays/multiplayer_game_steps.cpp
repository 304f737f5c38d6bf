/*
 * Decides which checkpoint an opened multiplayer game goes on from, and adjusts checkpoints so
 * that a restored game starts at the page before the track preview. readMultiplayerGameToOpen
 * returns a fresh result or throws, and leaves the held game untouched. The other two functions
 * edit the given state in place, including the image it points to, so that pointer must be set.
 */
#include "overlays/multiplayer_game_steps.h"

#include <algorithm>
#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_files/multiplayer_checkpoint.h"
#include "game_files/multiplayer_saved_game.h"
#include "overlays/multiplayer_overlay_state.h"

namespace tvn {

namespace {

using runtime::SavedGameFileState;

constexpr std::uint32_t kTrackPreviewPhase = 3;
constexpr std::uint32_t kBeforePreviewPhase = 5;
constexpr std::uint8_t kBeforePreviewPage = 17;

}  // namespace

MultiplayerGameToOpen readMultiplayerGameToOpen(const runtime::MultiplayerSaveStore& store,
                                                std::string_view folder,
                                                const std::optional<HeldMultiplayerGame>& open) {
    const runtime::SavedGameRead read = store.loadGame(folder);
    MultiplayerGameToOpen result;
    // Taken from the file even when the game in memory is used below, so a recovery is still
    // reported.
    result.recovered = read.state == SavedGameFileState::Recovered;
    // A held game with an empty checkpoint does not count and is read from the file. When the held
    // game is used, the file's state is not checked, so an unreadable file does not stop it.
    if (open && savedGameFolderKey(open->entry) == folder && !open->checkpoint.empty()) {
        result.game = *open;
    } else {
        // Tested before the general check, which would otherwise give this state the less exact
        // message.
        if (read.state == SavedGameFileState::Unsupported) {
            throw std::runtime_error("Unsupported game version");
        }
        if (read.state != SavedGameFileState::Valid && !result.recovered) {
            throw std::runtime_error("Saved game is unavailable");
        }
        result.game.checkpoint =
            runtime::readMultiplayerSavedGame(store.baseImage(), read.payload).checkpoint;
        const std::vector<runtime::SavedGameEntry> entries = store.entries();
        const auto listed = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
            return savedGameFolderKey(entry) == folder;
        });
        // A readable file is not enough: the folder must also be listed, since the entry comes
        // from the list.
        if (listed == entries.end()) {
            throw std::runtime_error("Saved game is unavailable");
        }
        result.game.entry = *listed;
    }
    result.championshipRunning =
        runtime::decodeMultiplayerCheckpoint(store.baseImage(), result.game.checkpoint)
            .continuation.competition != 0;
    return result;
}

void holdMultiplayerStateBeforePreview(runtime::NativeMultiplayerCheckpoint& state) {
    // Phase and page code change together so that they agree; a state in another phase is left
    // alone.
    if (state.continuation.phase == kTrackPreviewPhase) {
        state.continuation.phase = kBeforePreviewPhase;
        state.image->writeByte(menu_address::kPageCode, kBeforePreviewPage);
    }
}

// Unlike the function above, this moves the state back whatever its phase. The loaded track and
// league are read from the state's own image, so the record matches it.
void makePreRaceMultiplayerState(runtime::NativeMultiplayerCheckpoint& state) {
    state.continuation.phase = kBeforePreviewPhase;
    state.image->writeByte(menu_address::kPageCode, kBeforePreviewPage);
    state.trackLoaded = true;
    state.loadedTrack = state.image->readByte(track_address::kTrackId);
    state.loadedLeague = state.image->readByte(season_address::kLeague);
}

}  // namespace tvn
