#include "app/game_menu_settings_file.h"

#include <exception>
#include <utility>

#include "app/display_settings_file.h"

namespace tvn::app {

GameMenuSettingsFile::GameMenuSettingsFile(std::filesystem::path path, SettingsOverrides overrides,
                                           const DisplaySettings& runSettings,
                                           const DisplaySettings& stored)
    : path_(std::move(path)),
      overrides_(std::move(overrides)),
      runSettings_(runSettings),
      stored_(stored) {}

bool GameMenuSettingsFile::save(const DisplaySettings& live) {
    // Once the player has moved an overridden option away from the run's value, it is theirs.
    if (live.fullscreen != runSettings_.fullscreen) {
        overrides_.markChanged(static_cast<std::uint32_t>(DisplayOption::Fullscreen));
    }
    if (live.interpolate != runSettings_.interpolate) {
        overrides_.markChanged(static_cast<std::uint32_t>(DisplayOption::Interpolate));
    }
    const DisplaySettings toSave = overrides_.toSave(live, stored_);
    bool written = false;
    try {
        written = writeDisplaySettings(path_, toSave);
    } catch (const std::exception&) {
        // The selection lines of a file that cannot be read are kept by not writing at all;
        // the game must not end over a preferences file.
        written = false;
    }
    if (written) {
        stored_ = toSave;
    }
    return written;
}

}  // namespace tvn::app
