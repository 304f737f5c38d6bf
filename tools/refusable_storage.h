#pragma once

#include <atomic>
#include <mutex>
#include <set>

#include "platform/file_system.h"

// The data folder's storage as a disk that can be made to refuse every write, as a full or
// write-protected disk would, while reads go on: the stores then meet their failure pages.
namespace tvn::headless {

class RefusableStorage final : public platform::FileSystem {
public:
    // The error a refused call reports: ENOSPC on POSIX, ERROR_DISK_FULL on Windows (only
    // compared and shown).
    static constexpr platform::SystemError kRefusedError = 112;

    explicit RefusableStorage(platform::FileSystem& inner) : inner_(inner) {}

    // The stores' writer threads call in while the session's thread switches.
    void setRefusing(bool refusing) { refusing_.store(refusing); }
    bool refusing() const { return refusing_.load(); }

    platform::FileStatus status(const std::filesystem::path& path) override {
        return inner_.status(path);
    }
    platform::ReadFileResult readFile(const std::filesystem::path& path,
                                      platform::FileSharing sharing,
                                      std::uint64_t maxBytes) override;
    platform::SystemError createFolders(const std::filesystem::path& folder) override;
    platform::WriteResult writeNewFile(const std::filesystem::path& path,
                                       std::span<const std::uint8_t> bytes) override;
    platform::SystemError moveReplacing(const std::filesystem::path& from,
                                        const std::filesystem::path& to) override;
    platform::SystemError moveWithoutReplacing(const std::filesystem::path& from,
                                               const std::filesystem::path& to) override;
    platform::SystemError removeFile(const std::filesystem::path& path) override;
    platform::SystemError removeEmptyFolder(const std::filesystem::path& folder) override;
    platform::FolderListing listFolder(const std::filesystem::path& folder) override {
        return inner_.listFolder(folder);
    }

    // Every saved game written so far (the main file of a career or a multiplayer game) and
    // every personal best's file reads back with one byte spoilt, as from a failing disk, until
    // it is written again; the files themselves stay as they were. With `everyCopy` their
    // backup copies (".bak1", ".bak2") read back spoilt too, so that nothing can be recovered.
    void damageSavedGames(bool everyCopy);

private:
    platform::FileSystem& inner_;
    std::atomic<bool> refusing_{false};
    std::mutex damageMutex_;  // the writer threads note what they wrote, the session reads
    std::set<std::filesystem::path> savedGames_;
    std::set<std::filesystem::path> damaged_;
};

}  // namespace tvn::headless
