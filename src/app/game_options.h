#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "app/data_paths.h"

namespace tvn::app {

// What the command line chose, in the order the shell uses it.
struct GameOptions {
    std::filesystem::path assetPackPath;     // DataPaths::assetPackPath of the chosen folder
    std::filesystem::path settingsPath;      // DataPaths::settingsPath
    std::filesystem::path recordingsFolder;  // empty: no CSV recordings
    std::filesystem::path dataRoot;          // DataPaths::root
    std::optional<bool> interpolateOverride;
    std::optional<bool> fullscreenOverride;
    DataPaths dataPaths;
};

// The four paths of a start without arguments: the layout of "data" beside the executable,
// recordings off.
struct PortableDefaults {
    std::filesystem::path assetPackPath;
    std::filesystem::path settingsPath;
    std::filesystem::path recordingsFolder;
    std::filesystem::path dataRoot;
};

// The defaults beside `executable` (resolvePortableDataPaths, whose errors pass through).
PortableDefaults portableDefaults(const std::filesystem::path& executable);

// Reads the arguments (the program name excluded), left to right, each compared exactly:
// "--interpolate", "--fullscreen", "--windowed", "--data-dir" folder, "--recordings-dir"
// folder; the last of a repeated option wins. Throws std::invalid_argument "Unknown game
// argument. Use --data-dir for the complete player-data folder." for anything else and
// "Missing native game argument value" for an option without a value or with an empty one;
// values are made absolute ("absolute" filesystem errors, for the data folder the data
// folder's error of failDataFolder) and normal; the data folder is then resolved
// (resolveDataPaths, which refuses a name the system could never create).
GameOptions parseGameArguments(const PortableDefaults& defaults,
                               std::span<const std::wstring> arguments);

// parseGameArguments over the process command line, with the portable defaults of this
// executable (computed, and able to fail, even when "--data-dir" is given). Throws
// std::runtime_error "Cannot read native game arguments" when the command line cannot be
// split.
GameOptions readGameArguments();

// The running executable's full path; std::runtime_error "Cannot locate this game executable"
// when the system cannot give it whole.
std::filesystem::path executablePath();

}  // namespace tvn::app
