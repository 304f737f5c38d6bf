#include <windows.h>

#include <string>
#include <system_error>

#include "platform/folder_handle.h"
#include "platform/paths.h"

namespace tvn::platform {

namespace {

HANDLE toHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

const std::intptr_t kNoHandle = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);

}  // namespace

std::optional<FolderHandle> FolderHandle::openWritable(const std::filesystem::path& folder,
                                                       SystemError& error) {
    std::filesystem::path name;
    try {
        name = toExtendedLengthPath(folder);
    } catch (const std::filesystem::filesystem_error& failure) {
        error = static_cast<SystemError>(failure.code().value());
        return std::nullopt;
    }
    // On a folder, FILE_WRITE_DATA is the right to add files and FILE_APPEND_DATA the right to
    // add sub-folders.
    const HANDLE handle =
        CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_DATA | FILE_APPEND_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return std::nullopt;
    }
    // Backup semantics open plain files as well.
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        error = GetLastError();
        CloseHandle(handle);
        return std::nullopt;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = ERROR_DIRECTORY;
        CloseHandle(handle);
        return std::nullopt;
    }
    error = 0;
    return FolderHandle(reinterpret_cast<std::intptr_t>(handle));
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : handle_(other.handle_) {
    other.handle_ = kNoHandle;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = kNoHandle;
    }
    return *this;
}

FolderHandle::~FolderHandle() {
    close();
}

void FolderHandle::close() noexcept {
    if (handle_ != kNoHandle) {
        CloseHandle(toHandle(handle_));
        handle_ = kNoHandle;
    }
}

std::optional<FileIdentity> FolderHandle::identity(SystemError& error) const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle_ == kNoHandle) {
        error = ERROR_INVALID_HANDLE;
        return std::nullopt;
    }
    if (!GetFileInformationByHandle(toHandle(handle_), &info)) {
        error = GetLastError();
        return std::nullopt;
    }
    error = 0;
    return FileIdentity{
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace tvn::platform
