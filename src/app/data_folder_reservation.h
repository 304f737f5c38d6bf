#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_io.h"
#include "platform/folder_handle.h"
#include "platform/lock_file.h"

namespace tvn::app {

// The right of one running game to its player-data folder: the folder held open (so it can be
// neither deleted nor renamed) and an exclusive lock on byte 0 of its "player.lock". One per
// process, taken before the window exists and released last. Move-only.
class DataFolderReservation {
public:
    DataFolderReservation() = default;  // holds nothing
    DataFolderReservation(DataFolderReservation&& other) noexcept;
    DataFolderReservation& operator=(DataFolderReservation&& other) noexcept;
    DataFolderReservation(const DataFolderReservation&) = delete;
    DataFolderReservation& operator=(const DataFolderReservation&) = delete;
    ~DataFolderReservation();

    // True when this process holds the lock; false when another game runs on the folder.
    bool isOwner() const { return owner_; }

    // "TorvaneNativeGame-" and the folder's volume serial and file index, the same however the
    // folder's path is spelled; the owner's window class is named by it.
    const std::wstring& identity() const { return identity_; }

private:
    friend DataFolderReservation reserveDataFolder(const std::filesystem::path& folder);
    friend void releaseDataFolder(DataFolderReservation& reservation) noexcept;

    std::optional<platform::FolderHandle> folder_;
    std::optional<platform::LockFile> lockFile_;
    bool owner_ = false;
    std::wstring identity_;
};

// "TorvaneNativeGame-" followed by the volume serial number, the high and the low 32 bits of
// the file index, each in lowercase hexadecimal without leading zeros, joined by "-".
std::wstring dataFolderIdentity(const platform::FileIdentity& identity);

// Resolves the folder (resolveDataPaths, whose errors pass through), creates it with its
// missing parents, opens it writable, reads its identity, opens or creates "player.lock" and
// tries the lock once. A lock held by another process (or another reservation of this one)
// gives a reservation that is not the owner. Any other failure releases what was opened and
// throws std::system_error with the system's code and the text "Cannot reserve the game data
// folder. Choose a writable data folder or move the game to one: " and the system's message.
DataFolderReservation reserveDataFolder(const std::filesystem::path& folder);

// Unlocks when owner, closes the lock file, then the folder. The lock file is never deleted.
// The destructor does the same.
void releaseDataFolder(DataFolderReservation& reservation) noexcept;

}  // namespace tvn::app
