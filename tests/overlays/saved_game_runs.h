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
    // The stores' files go through `fileSystem`, which must outlive the run.
    explicit SavedGameRun(const std::filesystem::path& root,
                          platform::FileSystem& fileSystem = platform::systemFileSystem());

    ScriptedGame& script() { return script_; }
    NativeGame& game() { return script_.game(); }

    // Idle frames until no transition runs (at most `seconds`).
    bool settle(double seconds = 5.0);
    // Fire pressed and released, then settled.
    void confirm();
    // Down pressed and released `times` times.
    void down(int times);
    void back();
    // A race of the championship: Up held for `seconds`, then the player leaves it.
    void raceAndLeave(double seconds = 0.5);
    // Confirms until the menus are at `phase` (at most `presses` times).
    bool confirmUntil(NativeMenuPhase phase, int presses = 8);

private:
    ScriptedGame script_;
};

// The multiplayer chooser's "New Game" through a named three-player championship setup and the
// opening's names to the game menu of the created game. False (with the reason in `why`) when a
// page does not come.
bool createThreePlayerGame(SavedGameRun& run, const std::string& name, std::string& why);

}  // namespace tvn::fixtures
