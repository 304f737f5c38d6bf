#pragma once

#include <string>

namespace tvn::app {

// What the title of a running game shows.
struct TitleState {
    double framesPerSecond = 0.0;
    bool menuOpen = false;
    bool interpolate = false;
    bool escapeOpensMenu = false;  // a race, or the opening's first stage with no overlay page
    bool settingsNotSaved = false;
    bool showSaveStatus = true;  // false in a race with the game menu closed
    std::wstring saveStatus;
};

// "Torvane" before a game runs.
std::wstring launcherTitle();

// "Torvane  |  59.9 FPS" followed by the state's pieces, each after "  |  ".
std::wstring gameTitle(const TitleState& state);

}  // namespace tvn::app
