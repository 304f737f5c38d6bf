/*
 * Keeps an in-memory list of the saved games in one format folder and hands out folders for new
 * ones. A scan builds a fresh list from disk through the format's read and parse callbacks, sorts
 * it and swaps it in under the lock. A new game gets its folder from assignFolder, which records
 * the choice under the game's identity. After the file is written, upsertEntry puts the game in
 * the list without another scan. That record outlives the write, and cancelNew accepts a game only
 * while it exists.
 */
#include "storage/saved_game_library.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "platform/paths.h"
#include "platform/system_error_category.h"
#include "storage/generation_files.h"
#include "storage/saved_game_folder_name.h"
#include "storage/saved_game_selections.h"

namespace tvn::runtime {

namespace {

namespace fs = std::filesystem;

// Callers pass the plain path rather than the extended-length form used for the file call, so the
// exception shows the path as the rest of the program knows it.
[[noreturn]] void failFileSystem(const char* operation, const fs::path& path,
                                 platform::SystemError error) {
    throw fs::filesystem_error(
        operation, path, std::error_code(static_cast<int>(error), platform::systemErrorCategory()));
}

[[noreturn]] void refuseFolderLinks() {
    throw std::runtime_error("Saved-game folder links are not followed");
}

// Descending by time, so a game saved at 200 precedes one saved at 100. The folder breaks ties,
// which keeps games with equal times in the same order from one scan to the next.
bool comesBefore(const SavedGameEntry& a, const SavedGameEntry& b) {
    if (a.savedTime != b.savedTime) {
        return a.savedTime > b.savedTime;
    }
    return a.folder.u16string() < b.folder.u16string();
}

void sortIntoListOrder(std::vector<SavedGameEntry>& entries) {
    std::ranges::stable_sort(entries, comesBefore);
}

// isValidSavedGameFolderName, with a name that is not even UTF-8 refused like any other.
bool isValidFolderName(std::string_view name) {
    // The shared check reports bad UTF-8 by throwing. Turning that into false lets checkFolder and
    // folderOf raise their own errors for every bad name.
    try {
        return isValidSavedGameFolderName(name);
    } catch (const std::system_error&) {
        return false;
    }
}

// The starting point for a game that may turn out unreadable. The scan fills in the state and
// folder afterwards.
SavedGameEntry unavailableEntry() {
    SavedGameEntry entry;
    entry.name = "Unavailable";
    return entry;
}

}  // namespace

SavedGameLibrary::SavedGameLibrary(platform::FileSystem& fileSystem, const fs::path& root,
                                   SavedGameFolderFormat format)
    : fileSystem_(fileSystem), root_(root), format_(std::move(format)) {
    if ((format_.folderName != "careers" && format_.folderName != "multiplayer") ||
        format_.entryFileName.empty() || format_.entryFileName.has_parent_path() ||
        format_.entryFileName.has_root_path()) {
        throw std::invalid_argument("Invalid saved-game folder format");
    }
    formatFolder_ = root_ / format_.folderName;
    // An exception from the scan leaves the constructor, so no library exists without a completed
    // first scan.
    scan();
}

fs::path SavedGameLibrary::entryFileOf(const fs::path& folder) const {
    return folder / format_.entryFileName;
}

void SavedGameLibrary::scan() {
    if (isReparsePoint(fileSystem_, formatFolder_)) {
        refuseFolderLinks();
    }
    // Built aside without the lock: a throw anywhere below leaves entries_ untouched, and the slow
    // file reads do not block other threads.
    std::vector<SavedGameEntry> found;
    const fs::path extendedFolder = platform::toExtendedLengthPath(formatFolder_);
    const platform::FileStatus status = fileSystem_.status(extendedFolder);
    if (status.failed()) {
        failFileSystem("status", formatFolder_, status.error);
    }
    // A format folder that does not exist yet is no error; the loop is skipped and the list
    // becomes empty.
    if (status.kind == platform::PathKind::Folder) {
        const platform::FolderListing listing = fileSystem_.listFolder(extendedFolder);
        if (listing.error != 0) {
            failFileSystem("directory_iterator::directory_iterator", formatFolder_, listing.error);
        }
        for (const platform::FolderEntry& item : listing.entries) {
            if (item.isLink || item.kind != platform::PathKind::Folder) {
                continue;
            }
            const fs::path child = formatFolder_ / item.name;
            const fs::path file = entryFileOf(child);
            bool anyExists = false;
            bool anyLink = false;
            // All three generations are queried before any is read, so a link at the last index
            // still keeps the game's contents from being opened.
            for (std::uint32_t index = 0; index < 3; ++index) {
                const fs::path generation = generationPath(file, index);
                const platform::FileStatus generationStatus =
                    fileSystem_.status(platform::toExtendedLengthPath(generation));
                if (generationStatus.failed()) {
                    failFileSystem("exists", generation, generationStatus.error);
                }
                anyExists = anyExists || generationStatus.kind != platform::PathKind::Missing;
                anyLink = anyLink || generationStatus.isLink;
            }
            if (!anyExists || anyLink) {
                continue;
            }
            SavedGameEntry entry = unavailableEntry();
            const SavedGameRead read = format_.readWithRecovery(file);
            entry.state = read.state;
            if (read.state == SavedGameFileState::Valid ||
                read.state == SavedGameFileState::Recovered) {
                // parseEntry returns a whole new entry, which discards the state set above, so it
                // has to be assigned again. An exception from the parser ends the whole scan.
                entry = format_.parseEntry(read.payload);
                entry.state = read.state;
            } else {
                // The list still shows whose game it was when any single generation reads.
                for (std::uint32_t index = 0; index < 3; ++index) {
                    const SavedGameRead generation =
                        format_.readGeneration(generationPath(file, index));
                    if (generation.state == SavedGameFileState::Valid) {
                        entry = format_.parseEntry(generation.payload);
                        // The state stays that of the full read, not of this generation: if the
                        // full read is Damaged and index 1 reads Valid, the game shows the names
                        // from index 1 but remains Damaged.
                        entry.state = read.state;
                        break;
                    }
                }
            }
            // Set after parsing, because either branch may have replaced the entire entry.
            entry.folder = child;
            found.push_back(std::move(entry));
        }
    }
    sortIntoListOrder(found);
    const std::lock_guard lock(mutex_);
    entries_ = std::move(found);
}

std::vector<SavedGameEntry> SavedGameLibrary::entries() const {
    const std::lock_guard lock(mutex_);
    return entries_;
}

// Takes no lock, since folderOf and assignFolder call it while holding mutex_, which is not
// recursive. The parent comparison is on the path as written: a folder two levels down fails it,
// while ".." directly below the format folder passes it and is refused by the name check.
void SavedGameLibrary::checkFolder(const fs::path& folder) const {
    if (folder.parent_path() != formatFolder_ ||
        !isValidFolderName(utf8FromPath(folder.filename()))) {
        throw std::invalid_argument("Invalid saved-game folder");
    }
    // Asked after the path checks, so the disk is not queried for a folder outside the format
    // folder.
    if (isReparsePoint(fileSystem_, formatFolder_) || isReparsePoint(fileSystem_, folder)) {
        refuseFolderLinks();
    }
}

fs::path SavedGameLibrary::folderOf(std::string_view folderName) const {
    if (!isValidFolderName(folderName)) {
        throw std::invalid_argument("Invalid saved-game selection");
    }
    const std::lock_guard lock(mutex_);
    for (const SavedGameEntry& entry : entries_) {
        if (entry.folderNameUtf8() == folderName) {
            checkFolder(entry.folder);
            return entry.folder;
        }
    }
    // Covers a game that has been given a folder but is not in the list yet.
    for (const auto& [identity, folder] : newFolders_) {
        if (utf8FromPath(folder.filename()) == folderName) {
            checkFolder(folder);
            return folder;
        }
    }
    throw std::out_of_range("Saved-game folder not found");
}

fs::path SavedGameLibrary::assignFolder(const SavedGameEntry& entry) {
    if (!isLowercaseHexIdentity(entry.identity)) {
        throw std::invalid_argument("Invalid saved-game identity");
    }
    // A game that already has a folder is checked but not added to newFolders_, so this call does
    // not make it cancellable.
    if (!entry.folder.empty()) {
        checkFolder(entry.folder);
        return entry.folder;
    }
    const std::lock_guard lock(mutex_);
    // Until the first write nothing on disk marks the name as used; this lookup makes repeated
    // calls for one identity return the same folder.
    if (const auto found = newFolders_.find(entry.identity); found != newFolders_.end()) {
        checkFolder(found->second);
        return found->second;
    }
    // The identity check above guarantees the eight characters. For example, "FC: Rovers." with an
    // identity starting 0a1b2c3d gives "FC_ Rovers-0a1b2c3d", and the next candidate is "FC_
    // Rovers-0a1b2c3d-1".
    const std::string stem =
        sanitiseSavedGameFolderName(entry.name) + "-" + entry.identity.substr(0, 8);
    for (int i = 0; i < 1000; ++i) {
        const std::string candidate = i == 0 ? stem : stem + "-" + std::to_string(i);
        const fs::path folder = formatFolder_ / pathFromUtf8(candidate);
        checkFolder(folder);
        // Two new games of one name and identity prefix may both be waiting for their first
        // write: a name chosen for the other is taken even though nothing is on disk yet.
        const bool chosen = std::ranges::any_of(
            newFolders_, [&](const auto& item) { return item.second == folder; });
        if (chosen) {
            continue;
        }
        const platform::FileStatus status =
            fileSystem_.status(platform::toExtendedLengthPath(folder));
        if (status.failed()) {
            failFileSystem("exists", folder, status.error);
        }
        // Anything already at that path, a plain file included, makes the name taken and moves on
        // to the next number.
        if (status.kind == platform::PathKind::Missing) {
            newFolders_[entry.identity] = folder;
            return folder;
        }
    }
    throw std::runtime_error("Cannot choose a saved-game folder name");
}

// newFolders_ is left alone, so a game created in this run can still be cancelled after its first
// write.
void SavedGameLibrary::upsertEntry(SavedGameEntry entry, const fs::path& folder) {
    checkFolder(folder);
    entry.folder = folder;
    entry.state = SavedGameFileState::Valid;
    const std::lock_guard lock(mutex_);
    const auto listed = std::ranges::find(entries_, folder, &SavedGameEntry::folder);
    if (listed != entries_.end()) {
        *listed = std::move(entry);
    } else {
        entries_.push_back(std::move(entry));
    }
    // A new saved time can move the entry, so the list is sorted again even when an entry was
    // replaced in place.
    sortIntoListOrder(entries_);
}

void SavedGameLibrary::cancelNew(const SavedGameEntry& entry) {
    {
        // The lock covers just this lookup: the file work below runs without it, and the closing
        // scan locks the mutex itself.
        const std::lock_guard lock(mutex_);
        const auto found = newFolders_.find(entry.identity);
        if (found == newFolders_.end() || found->second != entry.folder) {
            throw std::logic_error("Only a new saved game can be cancelled");
        }
    }
    checkFolder(entry.folder);
    const fs::path file = entryFileOf(entry.folder);
    // Every generation is checked before anything is removed: a game that is no longer the one
    // created in this run keeps all of its files.
    bool exists[3] = {};
    for (std::uint32_t index = 0; index < 3; ++index) {
        const fs::path generation = generationPath(file, index);
        if (isReparsePoint(fileSystem_, generation)) {
            throw std::runtime_error("Saved-game file links are not followed");
        }
        const SavedGameRead read = format_.readGeneration(generation);
        // A missing generation is normal, for instance when the game was never written; its flag
        // stays false and the removal loop skips it.
        if (read.state == SavedGameFileState::Missing) {
            continue;
        }
        bool same = false;
        if (read.state == SavedGameFileState::Valid ||
            read.state == SavedGameFileState::Recovered) {
            try {
                // bad_alloc is passed on because running out of memory says nothing about the
                // file. It must be caught before std::exception, its base class. Any other parse
                // failure counts as a changed game.
                same = format_.parseEntry(read.payload).identity == entry.identity;
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception&) {
                same = false;
            }
        }
        if (!same) {
            throw std::runtime_error("New saved game changed; files preserved");
        }
        exists[index] = true;
    }
    // If a removal fails here, the identity is still in newFolders_, so the cancel can be called
    // again; generations already removed then read as Missing.
    for (std::uint32_t index = 0; index < 3; ++index) {
        if (!exists[index]) {
            continue;
        }
        const fs::path generation = generationPath(file, index);
        if (const auto error = fileSystem_.removeFile(platform::toExtendedLengthPath(generation));
            error != 0) {
            failFileSystem("remove", generation, error);
        }
    }
    const fs::path extendedFolder = platform::toExtendedLengthPath(entry.folder);
    const platform::FileStatus status = fileSystem_.status(extendedFolder);
    if (status.failed()) {
        failFileSystem("remove", entry.folder, status.error);
    }
    if (status.kind == platform::PathKind::Folder) {
        const platform::FolderListing listing = fileSystem_.listFolder(extendedFolder);
        if (listing.error != 0) {
            failFileSystem("remove", entry.folder, listing.error);
        }
        // Other files keep the folder in place without an error. With no generation left in it,
        // the next scan does not list it.
        if (listing.entries.empty()) {
            if (const auto error = fileSystem_.removeEmptyFolder(extendedFolder); error != 0) {
                failFileSystem("remove", entry.folder, error);
            }
        }
    }
    {
        const std::lock_guard lock(mutex_);
        // Forgotten after the removals have succeeded. The block ends before scan, which would
        // otherwise lock the same mutex twice.
        newFolders_.erase(entry.identity);
    }
    scan();
}

}  // namespace tvn::runtime
