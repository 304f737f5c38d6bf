/*
 * Runs the menu shown over a running game as a small state machine: each update turns the held
 * buttons into presses, moves the selected row and then acts on the current page. Confirming a row
 * either changes the page or leaves a one-shot result that the application collects with
 * takeResult. The settings page edits the live settings directly and relies on a copy taken on
 * entry, so every way into the page must take that copy before anything changes. Row numbers
 * depend on which optional rows are offered, so they are computed from the current state and flags
 * rather than stored.
 */
#include "app/game_menu_model.h"

#include "app/frame_input.h"

namespace tvn::app {

// The order of the tests decides the answer. With one additional player, a career open and no
// championship, the first test already gives UnsavedProgressLost, so careerOpen is not consulted.
CloseConfirmationKind closeConfirmationKind(const CloseContext& context) {
    // Only a game of several players that no saved championship holds lives on the save menu's
    // saves alone.
    if (context.additionalLocalPlayers != 0 && !context.multiplayerGameOpen) {
        return CloseConfirmationKind::UnsavedProgressLost;
    }
    if (!context.careerOpen && !context.multiplayerGameOpen) {
        return CloseConfirmationKind::PlainQuestion;
    }
    if (context.liveRaceActive && context.competitionRace) {
        return CloseConfirmationKind::RaceRestarts;
    }
    return CloseConfirmationKind::CareerSaved;
}

// Replacing the whole object also drops an uncollected result, the held-button memory and the
// record texts, so the live settings have to be set afterwards.
void GameMenuModel::reset(const DisplaySettings& runSettings) {
    *this = GameMenuModel{};
    live = runSettings;
}

std::uint32_t GameMenuModel::rowCount() const {
    switch (state) {
        case GameMenuState::GameMenu:
            // Resume, Settings and Quit are always present. With both Leave Race and the clear row
            // offered the count is 5, and Quit is row 4.
            return 3 + (canLeaveRace ? 1 : 0) + (canClearRecord ? 1 : 0);
        case GameMenuState::Settings:
            return kSettingsRowCount;
        case GameMenuState::QuitConfirmation:
        case GameMenuState::ClearPbConfirmation:
            return 2;
        case GameMenuState::Closed:
            break;
    }
    return 0;
}

void GameMenuModel::open(bool leaveRaceOffered, std::uint32_t heldButtons,
                         CloseConfirmationKind kind) {
    canLeaveRace = leaveRaceOffered;
    closeKind = kind;
    selectedRow = 0;
    result = GameMenuResult::None;
    state = GameMenuState::GameMenu;
    previousButtons = heldButtons;
}

void GameMenuModel::openSettings(std::uint32_t heldButtons) {
    // A second call while the page is open must change nothing: it would make the page its own
    // return state and overwrite the saved copy with edits that Cancel should still undo.
    if (state == GameMenuState::Settings) {
        return;
    }
    returnState = state;
    saved = live;
    state = GameMenuState::Settings;
    selectedRow = 0;
    previousButtons = heldButtons;
}

void GameMenuModel::pauseIntoMenu(std::uint32_t heldButtons, bool leaveRaceOffered,
                                  CloseConfirmationKind kind) {
    canLeaveRace = leaveRaceOffered;
    closeKind = kind;
    // A confirmation keeps its page and row, but the flags above are already updated, so backing
    // out of it computes the row from the new offers.
    if (state == GameMenuState::QuitConfirmation || state == GameMenuState::ClearPbConfirmation) {
        return;
    }
    if (state == GameMenuState::Settings) {
        // Only the return target changes here. The saved copy and the selected row stay, so Cancel
        // still restores the settings from before the page was opened.
        returnState = GameMenuState::GameMenu;
    } else {
        state = GameMenuState::GameMenu;
        selectedRow = 0;
        result = GameMenuResult::None;
    }
    previousButtons = heldButtons;
}

bool GameMenuModel::handleButtons(std::uint32_t heldButtons) {
    // The update that sees the last button released also ends here; presses count from the next
    // update on.
    if (waitForRelease) {
        previousButtons = heldButtons;
        if (heldButtons == 0) {
            waitForRelease = false;
        }
        return false;
    }
    // Keeps only the bits that were up in the previous update: held 18 after 16 gives 2, so the
    // confirm still being held does not fire again.
    const std::uint32_t pressed = heldButtons & ~previousButtons;
    previousButtons = heldButtons;
    if (state == GameMenuState::Closed) {
        return false;
    }
    // Back is tested first, so it overrides a move or confirm pressed in the same update.
    if ((pressed & kMenuBack) != 0) {
        back();
        return false;
    }
    const std::uint32_t rows = rowCount();
    if ((pressed & kMenuUp) != 0) {
        // Adding the row count before subtracting keeps the unsigned value from wrapping below
        // zero: from row 0 of 11, (0 + 11 - 1) % 11 gives row 10. The count is not 0 here because
        // Closed has already returned.
        selectedRow = (selectedRow + rows - 1) % rows;
    } else if ((pressed & kMenuDown) != 0) {
        selectedRow = (selectedRow + 1) % rows;
    }
    // The move has already been applied, so down and confirm pressed together confirm the newly
    // selected row.
    const bool confirm = (pressed & kMenuConfirm) != 0;
    switch (state) {
        case GameMenuState::GameMenu:
            if (confirm) {
                confirmGameMenuRow();
            }
            return false;
        case GameMenuState::Settings:
            if (confirm && selectedRow == kSettingsApplyRow) {
                // The page stays open with its edits live until the caller invokes leaveSettings.
                return true;
            }
            handleSettingsPress(pressed);
            return false;
        case GameMenuState::QuitConfirmation:
            // Row 1 is the one that goes ahead. The page opens on row 0, so a repeated confirm
            // from the game menu only goes back.
            if (confirm && selectedRow == 1) {
                result = GameMenuResult::Quit;
                state = GameMenuState::Closed;
            } else if (confirm) {
                back();
            }
            return false;
        case GameMenuState::ClearPbConfirmation:
            if (confirm && selectedRow == 1) {
                result = GameMenuResult::ClearPersonalBest;
                // Unlike quitting, clearing keeps the menu open, at its first row.
                state = GameMenuState::GameMenu;
                selectedRow = 0;
            } else if (confirm) {
                back();
            }
            return false;
        case GameMenuState::Closed:
            break;
    }
    return false;
}

void GameMenuModel::confirmGameMenuRow() {
    if (selectedRow == 0) {
        state = GameMenuState::Closed;
    } else if (selectedRow == 1) {
        saved = live;
        returnState = GameMenuState::GameMenu;
        state = GameMenuState::Settings;
        selectedRow = 0;
    } else if (canLeaveRace && selectedRow == leaveRaceRow()) {
        result = GameMenuResult::LeaveRace;
        state = GameMenuState::Closed;
    } else if (canClearRecord && selectedRow == clearRecordRow()) {
        state = GameMenuState::ClearPbConfirmation;
        selectedRow = 0;
    } else if (selectedRow == quitRow()) {
        state = GameMenuState::QuitConfirmation;
        selectedRow = 0;
    }
}

void GameMenuModel::handleSettingsPress(std::uint32_t pressed) {
    if (selectedRow == kSettingsCancelRow) {
        if ((pressed & kMenuConfirm) != 0) {
            back();
        }
        return;
    }
    // Also keeps the index below inside the nine-entry option array.
    if (selectedRow >= kSettingsRowOptions.size()) {
        return;  // Apply takes only confirm, handled by the caller
    }
    if ((pressed & (kMenuLeft | kMenuRight | kMenuConfirm)) != 0) {
        // Confirm steps forward just as right does, and left wins when pressed together with
        // either.
        cycleDisplayOption(live, kSettingsRowOptions[selectedRow],
                           (pressed & kMenuLeft) != 0 ? -1 : 1);
    }
}

std::uint32_t GameMenuModel::rowAfterReturn() const {
    return returnState == GameMenuState::GameMenu ? 1 : 0;  // back on the Settings row
}

GameMenuState GameMenuModel::back() {
    switch (state) {
        case GameMenuState::GameMenu:
            state = GameMenuState::Closed;
            break;
        case GameMenuState::Settings:
            live = saved;
            state = returnState;
            selectedRow = rowAfterReturn();
            break;
        case GameMenuState::QuitConfirmation:
            // The state must change before quitRow is called, since that counts the rows of the
            // current page. On the confirmation it would give 2 - 1 = 1, the Settings row.
            state = GameMenuState::GameMenu;
            selectedRow = quitRow();
            break;
        case GameMenuState::ClearPbConfirmation:
            state = GameMenuState::GameMenu;
            selectedRow = clearRecordRow();
            break;
        case GameMenuState::Closed:
            break;
    }
    return state;
}

void GameMenuModel::leaveSettings() {
    if (state != GameMenuState::Settings) {
        return;
    }
    // The saved copy is left stale; the next entry to the page takes a new one before Cancel can
    // use it.
    state = returnState;
    selectedRow = rowAfterReturn();
}

GameMenuResult GameMenuModel::takeResult() {
    const GameMenuResult taken = result;
    result = GameMenuResult::None;
    return taken;
}

void GameMenuModel::updateRecord(const GameMenuRecord& record) {
    recordValueText = record.value;
    recordLabelText = record.label;
    recordTiming = record.timing;
    recordRaceActive = record.raceActive;
    canClearRecord = record.raceActive && record.clearable;
    // Losing an optional row can leave the selection past the end: row 4 of 5 is out of range once
    // 4 rows remain.
    if (state == GameMenuState::GameMenu && selectedRow >= rowCount()) {
        selectedRow = 0;
    }
}

}  // namespace tvn::app
