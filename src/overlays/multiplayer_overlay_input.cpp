/*
 * Turns one frame of input on a multiplayer page into at most one request for the session.
 * stepMultiplayerPage runs in a fixed order: typing on the name page, cursor moves, back, left and
 * right on the setup page, then confirm. Typed names, cursors and setup values change directly in
 * the shared page state, while page changes and game actions are only returned as a step. An empty
 * step means that the session has nothing to do.
 */
#include "overlays/multiplayer_overlay_input.h"

#include <optional>

#include "common/image_map/input_addresses.h"
#include "overlays/saved_game_lists.h"
#include "session/original_keyboard.h"

namespace tvn {

namespace {

using Page = MultiplayerOverlayPage;
using Action = MultiplayerPageAction;

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kReturn = 13;
constexpr std::uint32_t kDivisions = 4;
constexpr std::uint32_t kSuperLeague = 11;

MultiplayerPageStep showPage(Page page) {
    MultiplayerPageStep step;
    step.action = Action::ShowPage;
    step.page = page;
    return step;
}

MultiplayerPageStep savedGameAction(std::uint32_t action, std::string folder = {}) {
    MultiplayerPageStep step;
    step.action = Action::SavedGameAction;
    step.savedGameAction = action;
    step.folder = std::move(folder);
    return step;
}

MultiplayerPageStep act(Action action) {
    MultiplayerPageStep step;
    step.action = action;
    return step;
}

// The default of 3 serves the game menu. The saved-game list does not use this count, since its
// cursor moves over the list's own size.
std::uint32_t itemCount(const MultiplayerPagesState& state) {
    switch (state.page) {
        case Page::Chooser:
            return static_cast<std::uint32_t>(state.chooserItems.size());
        case Page::NameEntry:
        case Page::CreationFailed:
            return 2;
        case Page::ChampionshipSetup:
            return 4;
        case Page::Notice:
            return 1;
        default:
            return 3;
    }
}

bool keyDown(const ChipRamImage& keyboard, std::uint32_t rawKey) {
    return keyboard.readByte(input_address::kRawKeyMatrix + rawKey) != 0;
}

// The end is trimmed first, which already empties a name of spaces only; the second erase then
// removes nothing. "  Ann " becomes "Ann".
void trimName(std::string& name) {
    name.erase(name.find_last_not_of(' ') + 1);
    name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size()
                                                                   : name.find_first_not_of(' '));
}

// The name page's typing; false when the frame ends here (the opening press is still down).
// Sets `returnTyped` for Return and adds the cursor keys to the menu flags.
bool typeName(MultiplayerPagesState& state, const NativeMenuInput& raw, std::uint8_t& flags,
              bool& returnTyped) {
    // The keyboard pointer is followed at once, so it must be set whenever the name page is open.
    ChipRamImage& keyboard = *state.typingKeyboard;
    // The press that opened the page must not also confirm it or type into the name. The test uses
    // the raw input, where a held button still shows, and once armed it is not repeated.
    if (!state.typingArmed) {
        if ((raw.flags & kMenuFire) != 0 || keyDown(keyboard, kRawKeyReturn) ||
            keyDown(keyboard, kRawKeyEnter)) {
            return false;
        }
        state.typingArmed = true;
    }
    const std::optional<OriginalKeyWord> key = readOriginalKeyboard(keyboard, 0);
    if (!key) {
        return true;
    }
    // The low byte is the character and the bits above it are the raw key: cursor up arrives as
    // 0x4C00, with character 0.
    const std::uint8_t character = static_cast<std::uint8_t>(*key & 0xFF);
    const std::uint32_t rawKey = *key >> 8;
    if (character == kReturn) {
        returnTyped = true;
    } else if (character == kBackspace) {
        // While the suggested name is untouched, Backspace clears it whole; after that it removes
        // one character at a time.
        if (state.firstKeyReplaces) {
            state.typedName.clear();
        } else if (!state.typedName.empty()) {
            state.typedName.pop_back();
        }
        state.firstKeyReplaces = false;
    } else if (character >= 32 && character <= 126) {
        // The first printable character replaces the suggested name instead of adding to it.
        // Cursor keys leave the flag set, so moving between the items first does not change this.
        if (state.firstKeyReplaces) {
            state.typedName.clear();
        }
        state.firstKeyReplaces = false;
        // Further characters are dropped once the name is full.
        if (state.typedName.size() < kMaxGameNameLength) {
            state.typedName.push_back(static_cast<char>(character));
        }
    } else if (character == 0 && rawKey == kRawKeyCursorUp) {
        flags |= kMenuUp;
    } else if (character == 0 && rawKey == kRawKeyCursorDown) {
        flags |= kMenuDown;
    }
    return true;
}

// Back from the game menu goes to the chooser through a saved-game action rather than a plain page
// change. Leaving the name page or the failed creation drops the new game, while the setup page
// returns to the name.
MultiplayerPageStep back(const MultiplayerPagesState& state) {
    switch (state.page) {
        case Page::Chooser:
            return savedGameAction(kActionLeaveMultiplayer);
        case Page::GameMenu:
            return savedGameAction(kActionMultiplayerChooser);
        case Page::GameList:
            return showPage(Page::Chooser);
        case Page::NameEntry:
        case Page::CreationFailed:
            return act(Action::CancelNewGame);
        case Page::ChampionshipSetup:
            return showPage(Page::NameEntry);
        case Page::Notice:
            return showPage(state.noticeReturnPage);
        default:
            return {};
    }
}

MultiplayerPageStep confirm(MultiplayerPagesState& state, bool returnTyped) {
    const std::uint32_t item = state.selectedItem;
    switch (state.page) {
        case Page::Chooser:
            // at() throws std::out_of_range if the selected item lies beyond the chooser's items,
            // so the selection has to fit the current list.
            switch (state.chooserItems.at(item)) {
                case MultiplayerChooserItem::Continue:
                    return savedGameAction(kActionOpenMultiplayerGame, state.lastUsedFolder);
                case MultiplayerChooserItem::NewGame:
                    return savedGameAction(kActionNewMultiplayerGame);
                case MultiplayerChooserItem::BrowseSavedGames:
                    return showPage(Page::GameList);
            }
            return {};
        case Page::GameMenu:
            if (item == 0) {
                return act(state.championshipRunning ? Action::ResumeChampionship
                                                     : Action::StartChampionship);
            }
            return item == 1 ? act(Action::Practise) : savedGameAction(kActionMultiplayerChooser);
        case Page::GameList:
            // With no games to open, confirm leads back to the chooser; this also keeps the at()
            // below from being reached with an empty list.
            if (state.list.empty()) {
                return showPage(Page::Chooser);
            }
            return savedGameAction(kActionOpenMultiplayerGame,
                                   savedGameFolderKey(state.list.at(state.listCursor)));
        case Page::NameEntry:
            // A typed Return accepts the name even with the cursor on the cancel item; only the
            // menu's confirm button cancels there.
            if (item == 1 && !returnTyped) {
                return act(Action::CancelNewGame);
            }
            // The trimmed text is stored back, so later steps see the name without outer spaces.
            // If nothing is left, the page stays open.
            trimName(state.typedName);
            return state.typedName.empty() ? MultiplayerPageStep{}
                                           : showPage(Page::ChampionshipSetup);
        case Page::ChampionshipSetup:
            switch (item) {
                case 0:
                    // Confirm on the first two items changes the value and stays on the page.
                    // Division 3 wraps to 0, and the league switches between 0 and 11.
                    state.setupDivision = (state.setupDivision + 1) % kDivisions;
                    return {};
                case 1:
                    state.setupLeague = state.setupLeague == 0 ? kSuperLeague : 0;
                    return {};
                case 2:
                    return act(Action::ConfirmSetup);
                default:
                    return act(Action::CancelNewGame);
            }
        case Page::CreationFailed:
            return act(item == 0 ? Action::FinishCreation : Action::CancelNewGame);
        case Page::Notice:
            return showPage(state.noticeReturnPage);
        default:
            return {};
    }
}

}  // namespace

MultiplayerPageStep stepMultiplayerPage(MultiplayerPagesState& state, const NativeMenuInput& m,
                                        const NativeMenuInput& raw) {
    std::uint8_t flags = m.flags;
    bool returnTyped = false;
    // While the opening press is still held the frame ends here, so moves and back are ignored as
    // well.
    if (state.page == Page::NameEntry && !typeName(state, raw, flags, returnTyped)) {
        return {};
    }

    // The moves use a copy of the input with the typed cursor keys added, so the keyboard can move
    // the selection on the name page too.
    NativeMenuInput moves = m;
    moves.flags = flags;
    if (state.page == Page::GameList) {
        moveSavedGameListCursor(state.listCursor, state.list.size(), flags);
    } else {
        moveMenuItem(state.selectedItem, itemCount(state), moves);
    }

    // Back is tested before confirm, so it wins when both arrive in one frame.
    if (m.back != 0) {
        MultiplayerPageStep step = back(state);
        step.resetNavigation = true;
        return step;
    }
    if (state.page == Page::ChampionshipSetup && (flags & (kMenuLeft | kMenuRight)) != 0 &&
        state.selectedItem <= 1) {
        if (state.selectedItem == 0) {
            // Adding 3 modulo 4 steps back by one without going below zero: 0 becomes 3 and 2
            // becomes 1. Left wins if both directions are set.
            state.setupDivision =
                (state.setupDivision + ((flags & kMenuLeft) != 0 ? 3 : 1)) % kDivisions;
        } else {
            state.setupLeague = state.setupLeague == 0 ? kSuperLeague : 0;
        }
        // Confirm pressed together with left or right on these two items is ignored for this
        // frame.
        return {};
    }
    if ((flags & kMenuFire) == 0 && !returnTyped) {
        return {};
    }
    MultiplayerPageStep step = confirm(state, returnTyped);
    // Set even when confirm returned an empty step, so a held button does not keep cycling the
    // division or league.
    step.resetNavigation = true;
    return step;
}

}  // namespace tvn
