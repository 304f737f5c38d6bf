#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/chip_ram_image.h"
#include "game_session/native_game.h"
#include "game_session/native_game_overlay_state.h"
#include "live/live_session.h"
#include "session/native_save_menu.h"
#include "session/opening_flow.h"

// Where the explorer finds the session: the page kind it shows, as one name, and the broad
// kind of input that page takes.
namespace tvn::explorer {

enum class InputKind {
    Menus,        // menu buttons, Esc and the keys 1 to 4
    Typing,       // a name being typed
    Race,         // a race running
    RaceStopped,  // a finished or quit race waiting for fire
    Transition,   // a fade or a page change running
};

struct PageKind {
    std::string name;  // e.g. "menu: main menu", "opening: name entry", "careers: chooser"
    InputKind input = InputKind::Menus;
    // A race shown before its first tick, on this track: a drive from the start can be chosen.
    bool raceAtStart = false;
    std::uint8_t track = 0;
    // The race has a computer opponent.
    bool raceHasOpponent = false;
    // The race is run in the Super league, whose cars (a practice race from a Super Hall board
    // among them) take the track's Super variant, with its stronger thrust.
    bool raceInSuperLeague = false;
};

PageKind pageKindOf(const NativeGame& game);

// Every page kind of the front end and of the overlays the explorer means to reach, for the
// report of those it did not.
std::vector<std::string> expectedPageKinds();

}  // namespace tvn::explorer
