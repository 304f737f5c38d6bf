#pragma once

#include <filesystem>

#include "app/display_settings.h"
#include "app/settings_overrides.h"

namespace tvn::app {

// "settings.ini" as the running game saves it: on the settings page's Apply and on the F11 and
// I shortcuts. A save that fails for any reason (an unwritable folder or file, or a file whose
// selection lines cannot be kept) is reported as false and nothing else: the game goes on with
// its live settings and the player can retry. An option that the command line overrode is
// saved as the file held it until the player changes it, here or in the launcher before.
class GameMenuSettingsFile {
public:
    // `runSettings` is what the run started with (the overrides applied), `stored` what the
    // file holds.
    GameMenuSettingsFile(std::filesystem::path path, SettingsOverrides overrides,
                         const DisplaySettings& runSettings, const DisplaySettings& stored);

    // True when the file now holds `live` (less the overrides the player left alone).
    bool save(const DisplaySettings& live);

    const DisplaySettings& stored() const { return stored_; }

private:
    std::filesystem::path path_;
    SettingsOverrides overrides_;
    DisplaySettings runSettings_;
    DisplaySettings stored_;
};

}  // namespace tvn::app
