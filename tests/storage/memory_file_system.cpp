/*
 * Keeps a file system in two containers, a map from path to bytes and a set of folders, both keyed
 * by one normalised spelling of the path. Each public call takes the mutex, turns its paths into
 * keys and then works on the containers, partly through private helpers that expect the lock to be
 * held. The tree is not stored as such: what lies in a folder is found by comparing parent paths.
 * A refused call returns its error before it changes anything.
 */
#include "memory_file_system.h"

#include <algorithm>

#include "platform/paths.h"

namespace tvn::runtime::testing_support {

namespace {

// Codes that read as the system's (2 is "not found" on both builds); the others are only
// compared with 0.
constexpr platform::SystemError kNotFound = 2;
constexpr platform::SystemError kAccessDenied = 5;
constexpr platform::SystemError kNotAFolder = 267;
constexpr platform::SystemError kAlreadyExists = 183;
constexpr platform::SystemError kFolderNotEmpty = 145;

// A root is its own parent, so loops that climb with parent_path() need this test to end. An empty
// path counts as a root too.
bool isRoot(const std::filesystem::path& key) {
    return !key.has_relative_path();
}

}  // namespace

// Works on the text of the path alone: "." and ".." are folded away, so different spellings of one
// place share a key.
MemoryFileSystem::Key MemoryFileSystem::keyOf(const std::filesystem::path& path) {
    return platform::toExtendedLengthPath(path).lexically_normal();
}

// Roots always exist but are never stored in folders_. Like the other private helpers this takes
// no lock, because mutex_ is not recursive and the caller already holds it.
bool MemoryFileSystem::isFolder(const Key& key) const {
    return isRoot(key) || folders_.contains(key);
}

// Looking at direct children is enough: folders are stored together with all those above them, so
// anything deeper implies a child folder here.
bool MemoryFileSystem::hasChildren(const Key& key) const {
    const auto isChild = [&](const Key& other) { return other.parent_path() == key; };
    for (const auto& [path, bytes] : files_) {
        if (isChild(path)) {
            return true;
        }
    }
    for (const Key& folder : folders_) {
        if (isChild(folder)) {
            return true;
        }
    }
    return false;
}

// Adds the folder and each one above it: /a/b/c stores /a/b/c, /a/b and /a. This keeps the rule
// that a stored folder has a stored parent or a root above it.
void MemoryFileSystem::addFolders(Key key) {
    while (!isRoot(key)) {
        folders_.insert(key);
        key = key.parent_path();
    }
}

void MemoryFileSystem::putFile(const std::filesystem::path& path, Bytes bytes) {
    const std::lock_guard lock(mutex_);
    const Key key = keyOf(path);
    addFolders(key.parent_path());
    files_[key] = std::move(bytes);
}

std::optional<MemoryFileSystem::Bytes> MemoryFileSystem::file(
    const std::filesystem::path& path) const {
    const std::lock_guard lock(mutex_);
    const auto found = files_.find(keyOf(path));
    if (found == files_.end()) {
        return std::nullopt;
    }
    // A copy, so the caller can keep it after the lock is gone and later writes do not alter it.
    return found->second;
}

std::vector<std::filesystem::path> MemoryFileSystem::fileNamesIn(
    const std::filesystem::path& folder) const {
    const std::lock_guard lock(mutex_);
    const Key key = keyOf(folder);
    std::vector<std::filesystem::path> names;
    // The map is ordered by path, so files with the same parent come out sorted by name.
    for (const auto& [path, bytes] : files_) {
        if (path.parent_path() == key) {
            names.push_back(path.filename());
        }
    }
    return names;
}

platform::FileStatus MemoryFileSystem::status(const std::filesystem::path& path) {
    const std::lock_guard lock(mutex_);
    const Key key = keyOf(path);
    if (const auto found = files_.find(key); found != files_.end()) {
        return platform::FileStatus{.kind = platform::PathKind::File, .size = found->second.size()};
    }
    if (isFolder(key)) {
        return platform::FileStatus{.kind = platform::PathKind::Folder};
    }
    return {};
}

platform::ReadFileResult MemoryFileSystem::readFile(const std::filesystem::path& path,
                                                    platform::FileSharing, std::uint64_t maxBytes) {
    const std::lock_guard lock(mutex_);
    const auto found = files_.find(keyOf(path));
    if (found == files_.end()) {
        return refusedRead(kNotFound);
    }
    // A file of exactly maxBytes is still read; a larger one gives no bytes at all.
    if (found->second.size() > maxBytes) {
        return {platform::ReadOutcome::TooLarge, 0, {}};
    }
    return {platform::ReadOutcome::Read, 0, found->second};
}

platform::SystemError MemoryFileSystem::createFolders(const std::filesystem::path& folder) {
    const std::lock_guard lock(mutex_);
    const Key key = keyOf(folder);
    // The whole way up is checked before anything is added, so a file in the way leaves no
    // half-made chain. Folders that already exist are no error.
    for (Key above = key; !isRoot(above); above = above.parent_path()) {
        if (files_.contains(above)) {
            return kNotAFolder;
        }
    }
    addFolders(key);
    return 0;
}

platform::WriteResult MemoryFileSystem::writeNewFile(const std::filesystem::path& path,
                                                     std::span<const std::uint8_t> bytes) {
    const std::lock_guard lock(mutex_);
    const Key key = keyOf(path);
    if (!isFolder(key.parent_path())) {
        return refusedWrite(kNotFound);
    }
    if (isFolder(key)) {
        return refusedWrite(kAccessDenied);
    }
    // Replaces an existing file completely, so a stale temporary file does not block a write.
    files_[key] = Bytes(bytes.begin(), bytes.end());
    return {};
}

platform::SystemError MemoryFileSystem::move(const Key& from, const Key& to, bool replace) {
    const auto source = files_.find(from);
    if (source == files_.end()) {
        return kNotFound;
    }
    if (!isFolder(to.parent_path())) {
        return kNotFound;
    }
    if (isFolder(to)) {
        return kAccessDenied;
    }
    if (!replace && files_.contains(to)) {
        return kAlreadyExists;
    }
    // The bytes are taken out and the source erased before the target is stored. In the other
    // order, a replacing move of a file onto itself would delete it.
    Bytes bytes = std::move(source->second);
    files_.erase(source);
    files_[to] = std::move(bytes);
    return 0;
}

platform::SystemError MemoryFileSystem::moveReplacing(const std::filesystem::path& from,
                                                      const std::filesystem::path& to) {
    const std::lock_guard lock(mutex_);
    return move(keyOf(from), keyOf(to), true);
}

platform::SystemError MemoryFileSystem::moveWithoutReplacing(const std::filesystem::path& from,
                                                             const std::filesystem::path& to) {
    const std::lock_guard lock(mutex_);
    return move(keyOf(from), keyOf(to), false);
}

platform::SystemError MemoryFileSystem::removeFile(const std::filesystem::path& path) {
    const std::lock_guard lock(mutex_);
    const Key key = keyOf(path);
    // erase returns how many entries went, so 1 means there was a file. A folder is refused here
    // and has to go through removeEmptyFolder.
    if (files_.erase(key) == 1) {
        return 0;
    }
    return isFolder(key) ? kAccessDenied : kNotFound;
}

platform::SystemError MemoryFileSystem::removeEmptyFolder(const std::filesystem::path& folder) {
    const std::lock_guard lock(mutex_);
    const Key key = keyOf(folder);
    // Asks folders_ and not isFolder, so a root, which is never stored, cannot be removed.
    if (!folders_.contains(key)) {
        return files_.contains(key) ? kNotAFolder : kNotFound;
    }
    if (hasChildren(key)) {
        return kFolderNotEmpty;
    }
    folders_.erase(key);
    return 0;
}

platform::FolderListing MemoryFileSystem::listFolder(const std::filesystem::path& folder) {
    const std::lock_guard lock(mutex_);
    const Key key = keyOf(folder);
    if (!isFolder(key)) {
        return refusedListing(kNotFound);
    }
    platform::FolderListing listing;
    for (const auto& [path, bytes] : files_) {
        if (path.parent_path() == key) {
            listing.entries.push_back(
                {.name = path.filename(), .kind = platform::PathKind::File, .size = bytes.size()});
        }
    }
    for (const Key& child : folders_) {
        if (child.parent_path() == key) {
            listing.entries.push_back(
                {.name = child.filename(), .kind = platform::PathKind::Folder});
        }
    }
    // Files and folders were gathered in two passes; sorting merges them into one order by name.
    std::ranges::sort(listing.entries, {}, &platform::FolderEntry::name);
    return listing;
}

}  // namespace tvn::runtime::testing_support
