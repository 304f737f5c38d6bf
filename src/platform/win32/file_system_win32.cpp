/*
 * Implements the file system interface with direct Win32 calls and gives the portable code its
 * error codes and error tests. Operations return a Win32 code, 0 for success. Single-path status
 * and folder listing derive kind, link flag and size through the same helpers, so both describe an
 * entry alike.
 */
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/file_system.h"
#include "platform/system_file_system.h"
#include "platform/win32/file_helpers_win32.h"

namespace tvn::platform {

namespace {

// A link to a folder carries the directory attribute too, so it counts as a folder with the link
// flag set.
PathKind kindOf(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

// Any reparse point counts, so junctions and mount points are links here as well as symbolic
// links.
bool isLinkAttribute(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The cast must come before the shift, as a DWORD has only 32 bits. High 1 and low 5 give
// 4294967301.
std::uint64_t sizeOf(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

class Win32FileSystem final : public SystemFileSystemBase {
public:
    FileStatus status(const std::filesystem::path& path) override {
        // Reports the attributes of a link itself, never of its target.
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
            return failedStatus(lastError());
        }
        const PathKind kind = kindOf(data.dwFileAttributes);
        return FileStatus{
            .kind = kind,
            .isLink = isLinkAttribute(data.dwFileAttributes),
            .size = kind == PathKind::File ? sizeOf(data.nFileSizeHigh, data.nFileSizeLow) : 0};
    }

    SystemError moveWithoutReplacing(const std::filesystem::path& from,
                                     const std::filesystem::path& to) override {
        // Without MOVEFILE_REPLACE_EXISTING an existing target makes the move fail, and without
        // MOVEFILE_COPY_ALLOWED so does moving a file to another volume. Write-through holds the
        // return until the move has reached the disk.
        if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
            return lastError();
        }
        return 0;
    }

    SystemError removeFile(const std::filesystem::path& path) override {
        return DeleteFileW(path.c_str()) ? 0 : lastError();
    }

    // The system refuses a folder that still has entries, so nothing is removed recursively.
    SystemError removeEmptyFolder(const std::filesystem::path& folder) override {
        return RemoveDirectoryW(folder.c_str()) ? 0 : lastError();
    }

    FolderListing listFolder(const std::filesystem::path& folder) override {
        std::wstring pattern = folder.native();
        if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') {
            pattern += L'\\';
        }
        pattern += L'*';
        WIN32_FIND_DATAW data{};
        // The basic information level leaves out the short 8.3 names, which are not used here.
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
            // In a do-while loop, continue still evaluates the condition, so the search moves on
            // to the next entry.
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
        // Read before FindClose, which could overwrite it. Any end other than ERROR_NO_MORE_FILES
        // discards the entries gathered so far, so a caller does not mistake a partial listing for
        // a full one.
        const SystemError end = lastError();
        FindClose(find);
        if (end != ERROR_NO_MORE_FILES) {
            return {end, {}};
        }
        // The order the system returns depends on the file system; sorting by name makes it
        // repeatable.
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

SystemError invalidNameError() {
    return ERROR_INVALID_NAME;
}

// The same code InputFile::openFor reports when it refuses a link.
SystemError linkRefusedError() {
    return ERROR_CANT_ACCESS_FILE;
}

SystemError timedOutError() {
    return WAIT_TIMEOUT;
}

// Wider than a missing file or folder: an unreachable server and a malformed name also count as
// not found.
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

// A sharing violation (32) is not included: there the file is in use, not write-protected.
bool isWriteRefusedError(SystemError error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;  // 5, 19
}

}  // namespace tvn::platform
