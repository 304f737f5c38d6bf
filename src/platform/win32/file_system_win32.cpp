#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/file_system.h"
#include "platform/folder_creation.h"

namespace tvn::platform {

namespace {

// ReadFile takes 32-bit lengths; larger reads go in chunks of this size.
constexpr std::size_t kMaxChunk = 1u << 30;

SystemError lastError() {
    return static_cast<SystemError>(GetLastError());
}

PathKind kindOf(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

bool isLinkAttribute(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::uint64_t sizeOf(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

DWORD shareModeOf(FileSharing sharing) {
    switch (sharing) {
        case FileSharing::Read:
            return FILE_SHARE_READ;
        case FileSharing::ReadWrite:
            return FILE_SHARE_READ | FILE_SHARE_WRITE;
        case FileSharing::ReadWriteDelete:
            break;
    }
    return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}

ReadFileResult readOpenFile(HANDLE handle, std::uint64_t maxBytes) {
    // Only an ordinary file on a disk: no folder, no link, and no device or pipe that could
    // block a read.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) {
        return {ReadOutcome::CannotOpen, lastError(), {}};
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {ReadOutcome::CannotOpen, ERROR_ACCESS_DENIED, {}};
    }
    if (isLinkAttribute(info.dwFileAttributes)) {
        return {ReadOutcome::CannotOpen, ERROR_CANT_ACCESS_FILE, {}};
    }
    const std::uint64_t size = sizeOf(info.nFileSizeHigh, info.nFileSizeLow);
    if (size > maxBytes) {
        return {ReadOutcome::TooLarge, 0, {}};
    }
    ReadFileResult result;
    result.bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        const auto chunk = static_cast<DWORD>(std::min(result.bytes.size() - done, kMaxChunk));
        DWORD got = 0;
        if (!ReadFile(handle, result.bytes.data() + done, chunk, &got, nullptr)) {
            return {ReadOutcome::Incomplete, lastError(), {}};
        }
        if (got == 0) {
            return {ReadOutcome::Incomplete, 0, {}};  // the file ended early
        }
        done += got;
    }
    return result;
}

class Win32FileSystem final : public FileSystem {
public:
    FileStatus status(const std::filesystem::path& path) override {
        // Reports the attributes of a link itself, never of its target.
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
            const SystemError error = lastError();
            if (isNotFoundError(error)) {
                return {};
            }
            return FileStatus{.error = error};
        }
        const PathKind kind = kindOf(data.dwFileAttributes);
        return FileStatus{
            .kind = kind,
            .isLink = isLinkAttribute(data.dwFileAttributes),
            .size = kind == PathKind::File ? sizeOf(data.nFileSizeHigh, data.nFileSizeLow) : 0};
    }

    ReadFileResult readFile(const std::filesystem::path& path, FileSharing sharing,
                            std::uint64_t maxBytes) override {
        // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which readOpenFile then refuses, so a
        // link planted after a status check is never read through.
        const HANDLE handle =
            CreateFileW(path.c_str(), GENERIC_READ, shareModeOf(sharing), nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return {ReadOutcome::CannotOpen, lastError(), {}};
        }
        ReadFileResult result = readOpenFile(handle, maxBytes);
        CloseHandle(handle);
        return result;
    }

    SystemError createFolders(const std::filesystem::path& folder) override {
        return createFolderAndParents(folder);
    }

    WriteResult writeNewFile(const std::filesystem::path& path,
                             std::span<const std::uint8_t> bytes) override {
        return writeNewFileFlushed(path, bytes);
    }

    SystemError moveReplacing(const std::filesystem::path& from,
                              const std::filesystem::path& to) override {
        return replaceFileWriteThrough(from, to);
    }

    SystemError moveWithoutReplacing(const std::filesystem::path& from,
                                     const std::filesystem::path& to) override {
        if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
            return lastError();
        }
        return 0;
    }

    SystemError removeFile(const std::filesystem::path& path) override {
        return DeleteFileW(path.c_str()) ? 0 : lastError();
    }

    FolderListing listFolder(const std::filesystem::path& folder) override {
        std::wstring pattern = folder.native();
        if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') {
            pattern += L'\\';
        }
        pattern += L'*';
        WIN32_FIND_DATAW data{};
        const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                             FindExSearchNameMatch, nullptr, 0);
        if (find == INVALID_HANDLE_VALUE) {
            const SystemError error = lastError();
            // An existing folder without even "." and ".." (a drive root) has nothing to list.
            return {error == ERROR_FILE_NOT_FOUND ? 0 : error, {}};
        }
        FolderListing listing;
        do {
            const std::wstring_view name = data.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const PathKind kind = kindOf(data.dwFileAttributes);
            listing.entries.push_back(FolderEntry{
                .name = std::filesystem::path(std::wstring(name)),
                .kind = kind,
                .isLink = isLinkAttribute(data.dwFileAttributes),
                .size =
                    kind == PathKind::File ? sizeOf(data.nFileSizeHigh, data.nFileSizeLow) : 0});
        } while (FindNextFileW(find, &data));
        const SystemError end = lastError();
        FindClose(find);
        if (end != ERROR_NO_MORE_FILES) {
            return {end, {}};
        }
        std::ranges::sort(listing.entries, {}, &FolderEntry::name);
        return listing;
    }
};

}  // namespace

FileSystem& systemFileSystem() {
    // Stateless: one shared instance serves every caller and thread.
    static Win32FileSystem fileSystem;
    return fileSystem;
}

bool isNotFoundError(SystemError error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:   // 2
        case ERROR_PATH_NOT_FOUND:   // 3
        case ERROR_BAD_NETPATH:      // 53
        case ERROR_NETNAME_DELETED:  // 64
        case ERROR_INVALID_NAME:     // 123
        case ERROR_BAD_PATHNAME:     // 161
        case ERROR_DIRECTORY:        // 267
            return true;
        default:
            return false;
    }
}

}  // namespace tvn::platform
