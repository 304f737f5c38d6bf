#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/chip_ram_image.h"
#include "overlays/multiplayer_overlay_state.h"
#include "picture/native_menu_image.h"
#include "storage/saved_game_entry.h"

namespace tvn {

// The status line of a saved multiplayer game in the lists, for example "3P D4 Super C2 R3/6
// ready": players, shown division, league, championship and, while it runs, round of twice the
// players and what waits (finish, report or the next race).
std::string multiplayerEntryStatusText(const runtime::SavedGameEntry& entry);

// The open game as the pages see it: its entry and whether it holds checkpoint bytes.
struct OpenMultiplayerGame {
    runtime::SavedGameEntry entry;
    bool hasCheckpoint = false;
};

// The list becomes the library's `entries`; the chooser offers "Continue" when the last-used
// folder is a readable listed game or the open game with a checkpoint, "New Game" always and
// "Browse Saved Games" with a list; a cursor past the list returns to 0.
void refreshMultiplayerList(MultiplayerOverlayState& state,
                            std::vector<runtime::SavedGameEntry> entries,
                            const std::optional<OpenMultiplayerGame>& openGame);

// The picture of the open page in the career pages' style, with the save status line.
runtime::NativeMenuImage buildMultiplayerOverlayPage(
    const ChipRamImage& image, const MultiplayerOverlayState& state,
    const std::optional<OpenMultiplayerGame>& openGame, std::string_view saveStatus);

}  // namespace tvn
