/*
 * Opens an existing folder with the rights to add files and sub-folders, and identifies it through
 * that handle. A successful open shows that those rights are granted without creating anything. As
 * delete sharing is left out, the folder cannot be deleted or renamed while the handle is open.
 */
#include <windows.h>

#include "platform/folder_handle.h"
#include "platform/win32/file_helpers_win32.h"

namespace tvn::platform {

std::optional<FolderHandle> FolderHandle::openWritable(const std::filesystem::path& folder,
                                                       SystemError& error) {
    // On failure the helper has already filled in the error.
    const std::optional<std::filesystem::path> name = extendedLengthName(folder, error);
    if (!name) {
        return std::nullopt;
    }
    // On a folder, FILE_WRITE_DATA is the right to add files and FILE_APPEND_DATA the right to
    // add sub-folders.
    const HANDLE opened =
        CreateFileW(name->c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_DATA | FILE_APPEND_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        error = lastError();
        return std::nullopt;
    }
    // Wrapped before the checks; the early returns below make no CloseHandle call of their own.
    SystemHandle handle(fromHandle(opened));
    // Backup semantics open plain files as well.
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(opened, &info)) {
        error = lastError();
        return std::nullopt;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = ERROR_DIRECTORY;
        return std::nullopt;
    }
    // Clears whatever value the caller's variable held before.
    error = 0;
    return FolderHandle(std::move(handle));
}

std::optional<FileIdentity> FolderHandle::identity(SystemError& error) const {
    BY_HANDLE_FILE_INFORMATION info{};
    // A handle that is not open gets a fixed error without asking the system.
    if (!handle_.isOpen()) {
        error = ERROR_INVALID_HANDLE;
        return std::nullopt;
    }
    if (!GetFileInformationByHandle(toHandle(handle_.value()), &info)) {
        error = lastError();
        return std::nullopt;
    }
    error = 0;
    return identityOf(info);
}

}  // namespace tvn::platform
