#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/scripted_game.h"

namespace tvn::fixtures {

// One run of the program over a player-data folder that outlives it: a scripted game from Play,
// in the responsive navigation, with the careers, Hall and multiplayer stores in `root`.
class SavedGameRun {
public:
    explicit SavedGameRun(const std::filesystem::path& root);

    ScriptedGame& script() { return script_; }
    NativeGame& game() { return script_.game(); }

    // Idle frames until no transition runs (at most `seconds`).
    bool settle(double seconds = 5.0);
    // Fire pressed and released, then settled.
    void confirm();
    // Down pressed and released `times` times.
    void down(int times);
    void back();

private:
    ScriptedGame script_;
};

// The multiplayer chooser's "New Game" through a named three-player championship setup and the
// opening's names to the game menu of the created game. False (with the reason in `why`) when a
// page does not come.
bool createThreePlayerGame(SavedGameRun& run, const std::string& name, std::string& why);

}  // namespace tvn::fixtures
