#include <windows.h>

#include <algorithm>

#include "platform/file_io.h"
#include "platform/win32/file_helpers_win32.h"

namespace tvn::platform {

namespace {

// ReadFile and WriteFile take 32-bit lengths; larger transfers go in chunks of this size.
constexpr std::size_t kMaxChunk = 1u << 30;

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

}  // namespace

std::optional<InputFile> InputFile::openFor(const std::filesystem::path& path, FileSharing sharing,
                                            FileLinks links, WholeFileRead& refusal) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which is then refused below.
    const DWORD flags =
        FILE_ATTRIBUTE_NORMAL | (links == FileLinks::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, shareModeOf(sharing), nullptr,
                                      OPEN_EXISTING, flags, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const SystemError error = lastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        refusal = {missing ? WholeReadOutcome::NotFound : WholeReadOutcome::CannotOpen, error, {}};
        return std::nullopt;
    }
    SystemHandle handle(fromHandle(opened));
    const auto refuse = [&refusal](SystemError error) {
        refusal = {WholeReadOutcome::CannotOpen, error, {}};
        return std::nullopt;
    };
    // Only an ordinary file on a disk: no folder, and no device or pipe that could block a read.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(opened) != FILE_TYPE_DISK || !GetFileInformationByHandle(opened, &info)) {
        return refuse(lastError());
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return refuse(ERROR_ACCESS_DENIED);
    }
    if (links == FileLinks::Refuse && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return refuse(ERROR_CANT_ACCESS_FILE);
    }
    return InputFile(std::move(handle));
}

std::optional<std::uint64_t> InputFile::size(SystemError& error) const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(toHandle(handle_.value()), &size) || size.QuadPart < 0) {
        error = lastError();
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

bool InputFile::readExact(std::span<std::uint8_t> buffer, SystemError& error) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const auto chunk = static_cast<DWORD>(std::min(buffer.size() - done, kMaxChunk));
        DWORD got = 0;
        if (!ReadFile(toHandle(handle_.value()), buffer.data() + done, chunk, &got, nullptr)) {
            error = lastError();
            return false;
        }
        if (got == 0) {
            error = 0;  // the file ended early
            return false;
        }
        done += got;
    }
    return true;
}

WriteResult writeNewFileFlushed(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes) {
    // Remove whatever stands there (a link is removed itself) and create exclusively: a link
    // planted in between makes the create fail rather than redirect the write.
    if (!DeleteFileW(path.c_str())) {
        const SystemError error = lastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            return {WriteOutcome::CannotCreate, error};
        }
    }
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {WriteOutcome::CannotCreate, lastError()};
    }
    // A single WriteFile for everything below 1 GiB, which is all this program writes.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = static_cast<DWORD>(std::min(bytes.size() - done, kMaxChunk));
        DWORD put = 0;
        const bool wrote = WriteFile(handle, bytes.data() + done, chunk, &put, nullptr) != 0;
        if (!wrote || put != chunk) {
            // A short count reported as success carries no error code of its own.
            const SystemError error = wrote ? 0 : lastError();
            CloseHandle(handle);
            return {WriteOutcome::Incomplete, error};
        }
        done += put;
    }
    if (!FlushFileBuffers(handle)) {
        const SystemError error = lastError();
        CloseHandle(handle);
        return {WriteOutcome::Incomplete, error};
    }
    if (!CloseHandle(handle)) {
        return {WriteOutcome::Incomplete, lastError()};
    }
    return {};
}

SystemError replaceFileWriteThrough(const std::filesystem::path& from,
                                    const std::filesystem::path& to) {
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return lastError();
    }
    return 0;
}

void removeFileQuietly(const std::filesystem::path& path) noexcept {
    DeleteFileW(path.c_str());
}

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    // Attribute access only, shared with everyone; backup semantics let folders open too.
    // Without FILE_FLAG_OPEN_REPARSE_POINT a link is followed to its target.
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) {
        return std::nullopt;
    }
    return identityOf(info);
}

}  // namespace tvn::platform
