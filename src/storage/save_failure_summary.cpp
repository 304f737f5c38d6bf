/*
 * Sorts the paths of failed saves into classes and picks one title for them all.
 * saveFailureSummary first reduces the paths to one flag per class, so neither their order nor
 * their number matters. It then tests the flags in a fixed order, and the first match gives the
 * title.
 */
#include "storage/save_failure_summary.h"

namespace tvn::runtime {

SaveFailureClass classifySaveFailure(const std::filesystem::path& path,
                                     const std::filesystem::path& settingsPath) {
    // Only the last extension counts, compared with its case: "3.tvn-ghost" is a Ghost,
    // "3.tvn-ghost.bak1" is not.
    const std::filesystem::path extension = path.extension();
    if (extension == ".tvn-ghost") {
        return SaveFailureClass::Ghost;
    }
    if (extension == ".tvn-ebest") {
        return SaveFailureClass::EnhancedBest;
    }
    if (extension == ".tvn-multiplayer") {
        return SaveFailureClass::Multiplayer;
    }
    // A name that starts with its only dot has no extension: the preference key is told by its
    // whole file name.
    if (path == settingsPath || path.filename() == ".multiplayer-preference") {
        return SaveFailureClass::Selections;
    }
    return SaveFailureClass::Other;
}

std::string saveFailureSummary(const std::vector<std::filesystem::path>& paths,
                               const std::filesystem::path& settingsPath) {
    bool ghost = false;
    bool enhancedBest = false;
    bool multiplayer = false;
    bool selections = false;
    bool other = false;
    for (const std::filesystem::path& path : paths) {
        switch (classifySaveFailure(path, settingsPath)) {
            case SaveFailureClass::Ghost:
                ghost = true;
                break;
            case SaveFailureClass::EnhancedBest:
                enhancedBest = true;
                break;
            case SaveFailureClass::Multiplayer:
                multiplayer = true;
                break;
            case SaveFailureClass::Selections:
                selections = true;
                break;
            case SaveFailureClass::Other:
                other = true;
                break;
        }
    }
    // Each test below relies on the flags tested before it being false. A failed ghost and career
    // file give "Career and ghosts not saved"; a ghost and an Enhanced best give "Progress and
    // records not saved".
    if (multiplayer) {
        return ghost || enhancedBest || other ? "Saved games not saved"
                                              : "Multiplayer game not saved";
    }
    if (enhancedBest) {
        return ghost || other ? "Progress and records not saved" : "Enhanced PB not saved";
    }
    if (ghost) {
        return other ? "Career and ghosts not saved" : "Ghost not saved";
    }
    if (selections && !other) {
        return "Settings.ini selections unsaved";
    }
    // Reached when other is set, with or without selections, and when nothing failed.
    return "Career progress not saved";
}

}  // namespace tvn::runtime
