#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/chip_ram_image.h"
#include "storage/save_store.h"
#include "storage/saved_game_entry.h"
#include "storage/saved_game_library.h"
#include "storage/saved_game_read.h"

namespace tvn::runtime {

// The saved multiplayer games: one folder per game under "multiplayer", each holding
// "game.tvn-multiplayer" with its two backups, and the last-used game in "settings.ini". The
// store has no thread of its own: its writes are custom jobs of the careers save store, so they
// share its queue, failure records and idle wait. Every checkpoint is decoded and encoded
// against the store's own copy of the pristine image.
//
// UI thread: construction, saveGame, saveLastGame, loadGame, lastGameSelection, cancelNewGame,
// destruction. The writers run on the save writer thread and read only the base image and the
// settings path; the library guards its list with its own lock.
class MultiplayerSaveStore {
public:
    // Copies the base image, takes the settings path (the save store's root / "settings.ini"
    // when empty) and scans the multiplayer folder (the library's exceptions pass on).
    MultiplayerSaveStore(SaveStore& saves, const ChipRamImage& baseImage,
                         const std::filesystem::path& settingsPath = {});
    // Waits until the save store is idle, then forgets the pending jobs and failures of the
    // multiplayer folder and of the last-used key, so that the save store never retries a job
    // of a store that is gone. Never throws.
    ~MultiplayerSaveStore();
    MultiplayerSaveStore(const MultiplayerSaveStore&) = delete;
    MultiplayerSaveStore& operator=(const MultiplayerSaveStore&) = delete;

    // Queues the game's next generation and returns the folder it goes to (the first save of a
    // new game fixes it). The metadata and checkpoint are checked first (the codec's, the
    // library's exceptions); nothing is queued then. The commit's own failures become the save
    // store's failure records of the game file.
    std::filesystem::path saveGame(std::string_view identity, std::string_view name,
                                   std::uint64_t savedTime,
                                   std::span<const std::uint8_t> checkpoint,
                                   const std::filesystem::path& folder);
    // Queues the rewrite of the last-used multiplayer line; empty clears it. A name that is no
    // folder name: std::invalid_argument "Invalid multiplayer selection".
    void saveLastGame(std::string_view folderName);
    // The last-used multiplayer folder name as the settings file holds it now.
    std::string lastGameSelection() const;
    // The game file of a folder name with recovery; Missing for a name the library does not
    // know.
    SavedGameRead loadGame(std::string_view folderName) const;
    // Removes a game created in this run and puts the previous last-used name back:
    // std::runtime_error "Could not restore multiplayer selection" when that fails; the
    // library's refusals pass on.
    void cancelNewGame(const SavedGameEntry& entry, std::string_view previousFolderName);

    // The list entry of a game's metadata and checkpoint (the checkpoint's failures pass on).
    SavedGameEntry makeEntry(std::string_view identity, std::string_view name,
                             std::uint64_t savedTime,
                             std::span<const std::uint8_t> checkpoint) const;
    // The entry of a whole game file: the metadata's failures pass on; a checkpoint that does not
    // decode leaves the entry with the metadata's names and every game field 0.
    SavedGameEntry makeEntryFromFile(std::span<const std::uint8_t> bytes) const;

    std::vector<SavedGameEntry> entries() const { return library_->entries(); }
    SavedGameLibrary& library() { return *library_; }
    const ChipRamImage& baseImage() const { return *baseImage_; }
    const std::filesystem::path& settingsPath() const { return settingsPath_; }

private:
    bool writeGame(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                   std::string& failureText) const;
    std::filesystem::path preferenceKey() const;

    SaveStore& saves_;
    std::unique_ptr<const ChipRamImage> baseImage_;
    std::filesystem::path settingsPath_;
    std::unique_ptr<SavedGameLibrary> library_;
};

}  // namespace tvn::runtime
