#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/file_io.h"
#include "platform/system_handle.h"

namespace tvn::platform {

// An open handle of an existing folder, held to keep the folder in place: on Windows it is
// opened with read-attributes, write-data and append-data access (adding files and
// sub-folders), sharing read and write but not delete, so it proves the folder writable and
// keeps it from being deleted or renamed while the handle lives. Move-only; the destructor
// closes the handle.
class FolderHandle {
public:
    // None when the folder cannot be opened so; `error` then holds the system error (a file
    // instead of a folder gives ERROR_DIRECTORY on Windows, ENOTDIR elsewhere).
    static std::optional<FolderHandle> openWritable(const std::filesystem::path& folder,
                                                    SystemError& error);

    FolderHandle(FolderHandle&&) noexcept = default;
    FolderHandle& operator=(FolderHandle&&) noexcept = default;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle() = default;

    // The folder's volume serial number and file index, read from the handle; none when the
    // system cannot tell them (`error` then holds the code).
    std::optional<FileIdentity> identity(SystemError& error) const;

private:
    explicit FolderHandle(SystemHandle handle) : handle_(std::move(handle)) {}

    SystemHandle handle_;
};

}  // namespace tvn::platform
