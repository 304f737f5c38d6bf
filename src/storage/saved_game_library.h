#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "storage/saved_game_entry.h"
#include "storage/saved_game_read.h"

namespace tvn::runtime {

// One kind of saved game: the format folder below the player-data folder ("careers" or
// "multiplayer"), the entry file inside each game's folder, and how that file is read.
struct SavedGameFolderFormat {
    std::filesystem::path folderName;
    std::filesystem::path entryFileName;  // a plain file name
    // The whole saved game, recovering from the backups.
    std::function<SavedGameRead(const std::filesystem::path& file)> readWithRecovery;
    // Exactly one generation file, checked as little as the entry needs.
    std::function<SavedGameRead(const std::filesystem::path& generationFile)> readGeneration;
    std::function<SavedGameEntry(std::span<const std::uint8_t> payload)> parseEntry;
};

// The registry of one format folder: the saved games found on disk in list order (latest saved
// time first, then by folder path in UTF-16 code-unit order), the folders chosen for new games
// during this run, and the refusal of every folder that is not a plain name directly inside the
// format folder and of every link. The lock guards only the list and the new folders and is
// released on every path out; a failing scan leaves the previous list in place.
//
// upsertEntry and checkFolder are also called on the save writer thread; everything else runs on
// the UI thread. All file calls go through `fileSystem` with extended-length paths.
class SavedGameLibrary {
public:
    // Refuses a folder name other than "careers" and "multiplayer" and an entry file name with a
    // parent part (std::invalid_argument "Invalid saved-game folder format"), then scans.
    SavedGameLibrary(platform::FileSystem& fileSystem, const std::filesystem::path& root,
                     SavedGameFolderFormat format);

    // Rebuilds the list from disk. A link as the format folder: std::runtime_error "Saved-game
    // folder links are not followed". Queries that cannot tell throw
    // std::filesystem::filesystem_error for "status", "directory_iterator::directory_iterator"
    // and "exists". Sub-folders that are links, hold no generation of the entry file, or hold a
    // generation that is a link are not listed; a game whose file cannot be read is listed as
    // "Unavailable" (or with the names of its first readable generation) in the read's state.
    void scan();

    // A copy of the list, taken under the lock.
    std::vector<SavedGameEntry> entries() const;

    // The folder must lie directly inside the format folder with a valid folder name
    // (std::invalid_argument "Invalid saved-game folder"), and neither it nor the format folder
    // may be a link (std::runtime_error "Saved-game folder links are not followed").
    void checkFolder(const std::filesystem::path& folder) const;

    // The folder of a remembered selection: the first listed game of that folder name, else a
    // new folder of that name. std::invalid_argument "Invalid saved-game selection" for a name
    // that is no valid folder name; std::out_of_range "Saved-game folder not found".
    std::filesystem::path folderOf(std::string_view folderName) const;

    // The folder to save the entry's game in: its own folder when it has one, the one chosen for
    // its identity earlier in this run, or else the first free name of the sanitised name, "-",
    // the first 8 identity characters and then "-1" .. "-999" ("Cannot choose a saved-game folder
    // name" when none is free). A name already chosen for another new game counts as taken.
    // The folder is created by the first write into it. std::invalid_argument "Invalid saved-game
    // identity" unless the identity is 32 lowercase hexadecimal characters.
    std::filesystem::path assignFolder(const SavedGameEntry& entry);

    // Records a successfully written game: the entry with this folder and the state Valid
    // replaces the listed entry of the folder or joins the list.
    void upsertEntry(SavedGameEntry entry, const std::filesystem::path& folder);

    // Removes the generation files of a game created in this run (and its folder when that is
    // empty then), forgets its folder and scans again. std::logic_error "Only a new saved game can
    // be cancelled" for any other game; std::runtime_error "Saved-game file links are not
    // followed" and "New saved game changed; files preserved" (a generation that does not read
    // back with the game's identity) before anything is removed; a failing removal is the
    // std::filesystem::filesystem_error for "remove". A leftover ".tmp" file is not touched.
    void cancelNew(const SavedGameEntry& entry);

    const std::filesystem::path& formatFolder() const { return formatFolder_; }
    const SavedGameFolderFormat& format() const { return format_; }

private:
    std::filesystem::path entryFileOf(const std::filesystem::path& folder) const;

    platform::FileSystem& fileSystem_;
    std::filesystem::path root_;
    SavedGameFolderFormat format_;
    std::filesystem::path formatFolder_;
    mutable std::mutex mutex_;
    std::vector<SavedGameEntry> entries_;
    std::map<std::string, std::filesystem::path> newFolders_;  // identity -> folder
};

}  // namespace tvn::runtime
