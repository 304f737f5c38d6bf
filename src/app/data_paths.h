#pragma once

#include <filesystem>

namespace tvn::app {

// The fixed layout of the player-data folder. All paths are absolute and normal; nothing is
// created when the layout is composed: each file and folder comes into being when its owner
// first writes it.
struct DataPaths {
    std::filesystem::path root;                // the player-data folder itself
    std::filesystem::path assetPackPath;       // root\assets\torvane.tvn-assets
    std::filesystem::path settingsPath;        // root\settings.ini
    std::filesystem::path careersFolder;       // root\careers
    std::filesystem::path multiplayerFolder;   // root\multiplayer
    std::filesystem::path originalHallFolder;  // root\hall-of-fame\original
    std::filesystem::path enhancedHallFolder;  // root\hall-of-fame\enhanced
    friend bool operator==(const DataPaths&, const DataPaths&) = default;
};

// The layout of `folder`: made absolute against the current directory, its existing part
// resolved, normalised (no "." or "..", no doubled separators, "\" on Windows). Throws
// std::invalid_argument "The game data directory cannot be empty" and "Choose a game data
// folder below the drive root" (the drive or share root itself); a name with a character the
// system refuses in names (hasCharacterRefusedInNames), and a failure to make the path absolute
// or to resolve it, throw the data folder's std::system_error (failDataFolder).
DataPaths resolveDataPaths(const std::filesystem::path& folder);

// The layout of the folder "data" beside the executable. Throws std::invalid_argument
// "Portable data resolution needs an absolute executable filename" unless the path has a root
// name and a root directory (POSIX: is absolute), and whatever resolveDataPaths throws.
DataPaths resolvePortableDataPaths(const std::filesystem::path& executable);

}  // namespace tvn::app
