#pragma once

#include <cstddef>
#include <cstdint>

#include "session/native_menu_input.h"
#include "storage/saved_game_read.h"

// What the careers' and the saved multiplayer games' lists share: how their cursor moves (and
// the item of every other overlay page), their page of rows, and the status line of an entry
// that cannot be opened.
namespace tvn {

// Saved games shown at once on a list page.
inline constexpr std::uint32_t kSavedGameListPageRows = 3;

// The list cursor of a saved-game list of `length` entries: up and down by one, left by a page
// when a whole page lies above, right by a page or to the last entry.
void moveSavedGameListCursor(std::uint32_t& cursor, std::size_t length, std::uint8_t flags);
// The first entry of the list page the cursor is on.
constexpr std::uint32_t firstOnListPage(std::uint32_t cursor) {
    return cursor / kSavedGameListPageRows * kSavedGameListPageRows;
}
// The highlighted item of a page of `count` items: up, down, and the direct choices 1 to 4 of
// items that exist (the highest key held wins).
void moveMenuItem(std::uint32_t& selected, std::uint32_t count, const NativeMenuInput& input);

// "Damaged - cannot continue" (Missing, Damaged) or "Unsupported save version"; null for an
// entry that can be opened (Valid, Recovered), whose status line is the list's own.
const char* unopenableEntryStatus(runtime::SavedGameFileState state);

}  // namespace tvn
