#include "app/game_menu_settings_file.h"

#include <exception>
#include <utility>

#include "app/display_settings_file.h"

namespace tvn::app {

GameMenuSettingsFile::GameMenuSettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

bool GameMenuSettingsFile::save(const DisplaySettings& live) {
    try {
        return writeDisplaySettings(path_, live);
    } catch (const std::exception&) {
        // The selection lines of a file that cannot be read are kept by not writing at all;
        // the game must not end over a preferences file.
        return false;
    }
}

}  // namespace tvn::app
