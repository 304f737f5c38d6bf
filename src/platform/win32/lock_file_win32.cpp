/*
 * Uses the first byte of a file as a lock between processes. Opening creates the file if needed
 * but takes no lock; locking and unlocking are separate steps on the open handle.
 */
#include <windows.h>

#include "platform/lock_file.h"
#include "platform/win32/file_helpers_win32.h"

namespace tvn::platform {

std::optional<LockFile> LockFile::open(const std::filesystem::path& path, SystemError& error) {
    const std::optional<std::filesystem::path> name = extendedLengthName(path, error);
    if (!name) {
        return std::nullopt;
    }
    // Read and write sharing lets several processes open the file, so contention shows at the
    // lock, not here. OPEN_ALWAYS keeps existing content.
    const HANDLE handle =
        CreateFileW(name->c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastError();
        return std::nullopt;
    }
    error = 0;
    return LockFile(SystemHandle(fromHandle(handle)));
}

LockAttempt LockFile::lockFirstByteOf(std::intptr_t handle, SystemError& error) {
    // The lock record: offset 0 (both halves), no event; one byte long.
    OVERLAPPED record{};
    // Returns at once when the byte is taken. Windows allows locking past the end, so an empty
    // file works.
    if (LockFileEx(toHandle(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &record)) {
        error = 0;
        return LockAttempt::Locked;
    }
    error = lastError();
    return error == ERROR_LOCK_VIOLATION ? LockAttempt::HeldElsewhere : LockAttempt::Failed;
}

void LockFile::unlockFirstByteOf(std::intptr_t handle) noexcept {
    OVERLAPPED record{};
    // Must name the same range that was locked: offset 0, one byte.
    UnlockFileEx(toHandle(handle), 0, 1, 0, &record);
}

}  // namespace tvn::platform
