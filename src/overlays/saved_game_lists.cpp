/*
 * Moves list cursors and menu highlights within their bounds and words the states that cannot be
 * opened. The key tests run one after another, so several flags in one call add up, and no move
 * wraps around.
 */
#include "overlays/saved_game_lists.h"

#include <algorithm>

namespace tvn {

void moveSavedGameListCursor(std::uint32_t& cursor, std::size_t length, std::uint8_t flags) {
    if ((flags & kMenuUp) != 0 && cursor > 0) {
        --cursor;
    }
    // Written as cursor + 1 because length - 1 would wrap for an empty list.
    if ((flags & kMenuDown) != 0 && cursor + 1 < length) {
        ++cursor;
    }
    if ((flags & kMenuLeft) != 0 && cursor >= kSavedGameListPageRows) {
        cursor -= kSavedGameListPageRows;
    }
    if ((flags & kMenuRight) != 0 && length > 0) {
        // Of 8 entries, cursor 6 goes to 7, not 9.
        cursor = std::min<std::uint32_t>(cursor + kSavedGameListPageRows,
                                         static_cast<std::uint32_t>(length - 1));
    }
}

void moveMenuItem(std::uint32_t& selected, std::uint32_t count, const NativeMenuInput& input) {
    if ((input.flags & kMenuUp) != 0 && selected > 0) {
        --selected;
    }
    if ((input.flags & kMenuDown) != 0 && selected + 1 < count) {
        ++selected;
    }
    // Runs after up and down and so overrides them; with count 2, bits 0 and 2 together select
    // item 0.
    for (std::uint32_t i = 0; i < 4 && i < count; ++i) {
        if ((input.direct & (1u << i)) != 0) {
            selected = i;
        }
    }
}

const char* unopenableEntryStatus(runtime::SavedGameFileState state) {
    switch (state) {
        case runtime::SavedGameFileState::Missing:
        case runtime::SavedGameFileState::Damaged:
            return "Damaged - cannot continue";
        case runtime::SavedGameFileState::Unsupported:
            return "Unsupported save version";
        case runtime::SavedGameFileState::Valid:
        case runtime::SavedGameFileState::Recovered:
            break;
    }
    return nullptr;
}

}  // namespace tvn
