#include <windows.h>

#include <algorithm>

#include "platform/file_io.h"

namespace tvn::platform {

namespace {

// ReadFile and WriteFile take 32-bit lengths; larger transfers go in chunks of this size.
constexpr std::size_t kMaxChunk = 1u << 30;

HANDLE toHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

std::intptr_t fromHandle(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

const std::intptr_t kNoHandle = fromHandle(INVALID_HANDLE_VALUE);

SystemError lastError() {
    return static_cast<SystemError>(GetLastError());
}

}  // namespace

std::optional<InputFile> InputFile::open(const std::filesystem::path& path) {
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    // Only a file on a disk: no folder, and no device or pipe that could block a read.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return std::nullopt;
    }
    return InputFile(fromHandle(handle));
}

InputFile::InputFile(InputFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = kNoHandle;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = kNoHandle;
    }
    return *this;
}

InputFile::~InputFile() {
    close();
}

void InputFile::close() noexcept {
    if (handle_ != kNoHandle) {
        CloseHandle(toHandle(handle_));
        handle_ = kNoHandle;
    }
}

std::optional<std::uint64_t> InputFile::size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(toHandle(handle_), &size) || size.QuadPart < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

bool InputFile::readExact(std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const auto chunk = static_cast<DWORD>(std::min(buffer.size() - done, kMaxChunk));
        DWORD got = 0;
        if (!ReadFile(toHandle(handle_), buffer.data() + done, chunk, &got, nullptr) || got == 0) {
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
    return FileIdentity{
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace tvn::platform
