#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tvn::runtime {

// What a recorded failure was about, from its path.
enum class SaveFailureClass {
    Ghost,         // ".tvn-ghost"
    EnhancedBest,  // ".tvn-ebest"
    Multiplayer,   // ".tvn-multiplayer"
    // The saved-game selection lines of the settings file: the career line (the settings file's
    // own path) and the multiplayer line (the preference key ".multiplayer-preference").
    Selections,
    Other,  // career files and anything else
};

SaveFailureClass classifySaveFailure(const std::filesystem::path& path,
                                     const std::filesystem::path& settingsPath);

// The title of the save-failure page for the recorded failure paths: "Multiplayer game not
// saved", "Saved games not saved", "Enhanced PB not saved", "Progress and records not saved",
// "Ghost not saved", "Career and ghosts not saved" or "Career progress not saved" (also for
// none), from every failure but the selections'; "Settings.ini selections unsaved" when only the
// selections failed, so that the page never blames a career that was saved.
std::string saveFailureSummary(const std::vector<std::filesystem::path>& paths,
                               const std::filesystem::path& settingsPath);

}  // namespace tvn::runtime
