#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/file_system.h"

namespace tvn::platform {

// What the operating system's FileSystem does the same way on every system: the whole-file read
// (readWholeFileWith with links refused) and the calls that forward to file_io and
// folder_creation. Each system's file derives its final class from this one and adds the calls
// that differ.
class SystemFileSystemBase : public FileSystem {
public:
    ReadFileResult readFile(const std::filesystem::path& path, FileSharing sharing,
                            std::uint64_t maxBytes) override;
    SystemError createFolders(const std::filesystem::path& folder) override;
    WriteResult writeNewFile(const std::filesystem::path& path,
                             std::span<const std::uint8_t> bytes) override;
    SystemError moveReplacing(const std::filesystem::path& from,
                              const std::filesystem::path& to) override;
};

// The status of a path whose status query failed with `error`: nothing there for a "not found"
// error (isNotFoundError), else the failure itself.
FileStatus failedStatus(SystemError error);

}  // namespace tvn::platform
