#pragma once

#include <cstdint>
#include <string>

#include "overlays/multiplayer_overlay_state.h"
#include "session/native_menu_input.h"

namespace tvn {

// What a frame on an open multiplayer page asks of the session, besides the moves, typing and
// setup changes the step makes to the page state itself.
enum class MultiplayerPageAction : std::uint32_t {
    None = 0,
    SavedGameAction,     // run saved-game action `savedGameAction` with `folder`
    ShowPage,            // show `page` (the chooser and the list refresh the list first)
    CancelNewGame,       // drop the game being created
    ConfirmSetup,        // the setup is done: the opening asks for the players
    FinishCreation,      // try the first save again
    StartChampionship,   // restore the game, then start its championship
    ResumeChampionship,  // restore the game as it was
    Practise,            // restore the game, then practise without saving
};

struct MultiplayerPageStep {
    MultiplayerPageAction action = MultiplayerPageAction::None;
    std::uint32_t savedGameAction = 0;
    std::string folder;
    MultiplayerOverlayPage page = MultiplayerOverlayPage::Closed;
    // A back or confirm acted: buttons still held are ignored until released.
    bool resetNavigation = false;
};

// Saved-game actions the pages ask for.
inline constexpr std::uint32_t kActionMultiplayerChooser = 5;
inline constexpr std::uint32_t kActionNewMultiplayerGame = 6;
inline constexpr std::uint32_t kActionOpenMultiplayerGame = 7;
inline constexpr std::uint32_t kActionLeaveMultiplayer = 8;

// Raw keys the name page knows besides the characters of the keymap.
inline constexpr std::uint32_t kRawKeyReturn = 0x44;
inline constexpr std::uint32_t kRawKeyEnter = 0x43;
inline constexpr std::uint32_t kRawKeyCursorUp = 0x4C;
inline constexpr std::uint32_t kRawKeyCursorDown = 0x4D;

// One frame on an open page (not Closed), with the filtered menu input `m` and the raw input.
// On the name page the frame's key events must already be in the typing keyboard: a key press
// is read from it (each press counts once), and until confirm, Return and Enter have been
// released after the page opened nothing is typed or confirmed.
MultiplayerPageStep stepMultiplayerPage(MultiplayerPagesState& state, const NativeMenuInput& m,
                                        const NativeMenuInput& raw);

}  // namespace tvn
