/*
 * Passes file calls to an inner file system and adds two switchable faults. While refusing is on,
 * calls that would change files or folders return an error without reaching the inner storage.
 * Successful moveReplacing calls record the saved games; damageSavedGames copies that record into
 * the damaged set, and readFile spoils what it returns for paths in it. One mutex guards both
 * sets, as several threads use them.
 */
#include "refusable_storage.h"

namespace tvn::headless {

namespace {

// The saved games and the personal bests kept beside a career (its ghost lap and its Enhanced
// best), which a race start reads back.
bool isSavedGame(const std::filesystem::path& path) {
    // extension() gives only the last suffix, so a backup such as x.tvn-career.bak1 yields .bak1
    // and is not noted as a saved game.
    const std::filesystem::path extension = path.extension();
    return extension == ".tvn-career" || extension == ".tvn-multiplayer" ||
           extension == ".tvn-ghost" || extension == ".tvn-ebest";
}

}  // namespace

platform::ReadFileResult RefusableStorage::readFile(const std::filesystem::path& path,
                                                    platform::FileSharing sharing,
                                                    std::uint64_t maxBytes) {
    platform::ReadFileResult result = inner_.readFile(path, sharing, maxBytes);
    const std::lock_guard<std::mutex> lock(damageMutex_);
    // An empty result has no byte to flip. Of 5 bytes the one at index 2 changes, and XOR with
    // 0xFF alters it whatever its value.
    if (damaged_.count(path) != 0 && !result.bytes.empty()) {
        result.bytes[result.bytes.size() / 2] ^= 0xFF;
    }
    return result;
}

void RefusableStorage::damageSavedGames(bool everyCopy) {
    const std::lock_guard<std::mutex> lock(damageMutex_);
    // Assignment starts the set afresh, so a call without everyCopy drops the backups an earlier
    // call marked.
    damaged_ = savedGames_;
    if (everyCopy) {
        for (const std::filesystem::path& path : savedGames_) {
            for (const char* copy : {".bak1", ".bak2"}) {
                // += appends to the name without a separator: x.tvn-career becomes
                // x.tvn-career.bak1.
                damaged_.insert(std::filesystem::path(path) += copy);
            }
        }
    }
}

platform::SystemError RefusableStorage::createFolders(const std::filesystem::path& folder) {
    // A folder that is there already is no write.
    if (refusing() && inner_.status(folder).kind != platform::PathKind::Folder) {
        return kRefusedError;
    }
    return inner_.createFolders(folder);
}

platform::WriteResult RefusableStorage::writeNewFile(const std::filesystem::path& path,
                                                     std::span<const std::uint8_t> bytes) {
    if (refusing()) {
        return {platform::WriteOutcome::CannotCreate, kRefusedError};
    }
    return inner_.writeNewFile(path, bytes);
}

platform::SystemError RefusableStorage::moveReplacing(const std::filesystem::path& from,
                                                      const std::filesystem::path& to) {
    if (refusing()) {
        return kRefusedError;
    }
    const platform::SystemError error = inner_.moveReplacing(from, to);
    // A failed move records nothing and leaves the destination's damage mark in place.
    if (error == 0) {
        const std::lock_guard<std::mutex> lock(damageMutex_);
        if (isSavedGame(to)) {
            savedGames_.insert(to);
        }
        damaged_.erase(to);  // written again (a backup copy too): it reads as written
    }
    return error;
}

platform::SystemError RefusableStorage::moveWithoutReplacing(const std::filesystem::path& from,
                                                             const std::filesystem::path& to) {
    return refusing() ? kRefusedError : inner_.moveWithoutReplacing(from, to);
}

platform::SystemError RefusableStorage::removeFile(const std::filesystem::path& path) {
    return refusing() ? kRefusedError : inner_.removeFile(path);
}

platform::SystemError RefusableStorage::removeEmptyFolder(const std::filesystem::path& folder) {
    return refusing() ? kRefusedError : inner_.removeEmptyFolder(folder);
}

}  // namespace tvn::headless
