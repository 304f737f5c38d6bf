#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tvn::runtime::testing_support {

// A file system over another one that remembers every path handed to it, in call order, with
// the call's name ("status", "readFile", "createFolders", "writeNewFile", "moveReplacing",
// "moveWithoutReplacing", "removeFile", "removeEmptyFolder", "listFolder"). A move records both
// of its paths.
class RecordingFileSystem final : public platform::FileSystem {
public:
    struct Call {
        std::string name;
        std::filesystem::path path;
    };

    explicit RecordingFileSystem(platform::FileSystem& inner) : inner_(inner) {}

    std::vector<Call> calls() const;

    platform::FileStatus status(const std::filesystem::path& path) override;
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
    platform::FolderListing listFolder(const std::filesystem::path& folder) override;

private:
    void record(const char* name, const std::filesystem::path& path);

    platform::FileSystem& inner_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// The form every saved-file call must hand to the system: on Windows the extended-length
// spelling ("\\?\" in front), elsewhere an absolute, lexically normal path.
bool isExtendedLengthForm(const std::filesystem::path& path);

}  // namespace tvn::runtime::testing_support
