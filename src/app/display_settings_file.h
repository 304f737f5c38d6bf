#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/display_settings.h"
#include "platform/file_system.h"

namespace tvn::app {

// The display lines of "settings.ini": the header "TVN display N" and one line per setting.
// Version 11 is written; versions 1 to 11 are read. The saved-game selection lines that follow
// them belong to the save storage and are kept by every rewrite.
inline constexpr int kDisplaySettingsVersion = 11;

// Throws std::invalid_argument "Display preferences require an .ini file" unless the file name
// has the extension ".ini" exactly.
void requireIniExtension(const std::filesystem::path& path);

// The settings of a complete, exactly formed display block of a known version, followed by
// nothing but empty lines and well-formed selection lines that the selection reader accepts
// as a whole (a file it refuses, such as one with a key given twice, counts as damaged so that
// the player can have it set aside). A file of selections only ("TVN selections 1", which this
// program writes itself when no display lines exist yet) reads as the default settings. None
// for anything else. The lines are the selection reader's own (settingsFileLines: a byte-order
// mark skipped, one CR dropped at every line end) and so is the header rule
// (isOwnSettingsHeader), so the two readers agree about every file.
std::optional<DisplaySettings> parseDisplaySettingsText(std::string_view text);

// The eleven lines of the current version, each ended by LF; none when the integer scale is
// above 32 or an enumerated field is outside its values.
std::optional<std::string> displaySettingsText(const DisplaySettings& settings);

// parseDisplaySettingsText of the file, under the settings file mutex. None for a missing file
// and for one above the settings file limit (8,192 bytes, the same bound as the selection
// reader's); a file that exists but cannot be read throws std::runtime_error "Cannot read
// settings" rather than passing for a missing one.
std::optional<DisplaySettings> readDisplaySettings(const std::filesystem::path& path);

// readDisplaySettings, or the default-constructed settings when it gives none.
DisplaySettings loadDisplaySettings(const std::filesystem::path& path);

// Creates the file's folder, then replaces the file by the current display lines followed by
// the selection lines it held. False, with the file untouched, when the folder cannot be
// created, a field is outside its values or the write fails; the selection reader's failures
// ("Settings file exceeds its limit", "Cannot read settings", "Invalid saved-game preference",
// "Duplicate saved-game preference") are thrown.
bool writeDisplaySettings(const std::filesystem::path& path, const DisplaySettings& settings);
// The same with the folder made and the file replaced through `fileSystem`.
bool writeDisplaySettings(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                          const DisplaySettings& settings);

}  // namespace tvn::app
