#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/file_io.h"
#include "platform/paths.h"

// What the Win32 file code of this folder shares: the casts between HANDLE and the integer the
// portable headers hold, the last error, the extended-length name a CreateFileW call takes and
// the identity of an open file.
namespace tvn::platform {

inline HANDLE toHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

inline std::intptr_t fromHandle(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

inline SystemError lastError() {
    return static_cast<SystemError>(GetLastError());
}

// The extended-length form of `path`; none when it has no absolute form, `error` then holding
// the system error.
inline std::optional<std::filesystem::path> extendedLengthName(const std::filesystem::path& path,
                                                               SystemError& error) {
    try {
        return toExtendedLengthPath(path);
    } catch (const std::filesystem::filesystem_error& failure) {
        error = static_cast<SystemError>(failure.code().value());
        return std::nullopt;
    }
}

// The volume serial number and the file index of an open file or folder.
inline FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return FileIdentity{
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace tvn::platform
