#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tvn::runtime {

// What a recorded failure was about, from its path.
enum class SaveFailureClass {
    Ghost,         // ".tvn-ghost"
    EnhancedBest,  // ".tvn-ebest"
    Multiplayer,  // ".tvn-multiplayer", or the multiplayer preference key ".multiplayer-preference"
    Other,        // career files, the settings file and anything else
};

SaveFailureClass classifySaveFailure(const std::filesystem::path& path);

// The title of the save-failure page for the recorded failure paths: "Multiplayer game not
// saved", "Saved games not saved", "Enhanced PB not saved", "Progress and records not saved",
// "Ghost not saved", "Career and ghosts not saved" or "Career progress not saved" (also for
// none).
std::string saveFailureSummary(const std::vector<std::filesystem::path>& paths);

}  // namespace tvn::runtime
