#pragma once

#include <filesystem>

#include "app/display_settings.h"

namespace tvn::app {

// "settings.ini" as the running game saves it: on the settings page's Apply and on the F11 and
// I shortcuts. Each save writes the live settings as they are, the command line's overrides
// included: only the launcher's save at Play keeps an override out of the file. A save that
// fails for any reason (an unwritable folder or file, or a file whose selection lines cannot be
// kept) is reported as false and nothing else: the game goes on with its live settings and the
// player can retry.
class GameMenuSettingsFile {
public:
    explicit GameMenuSettingsFile(std::filesystem::path path);

    // True when the file now holds `live`.
    bool save(const DisplaySettings& live);

private:
    std::filesystem::path path_;
};

}  // namespace tvn::app
