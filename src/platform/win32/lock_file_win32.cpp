#include <windows.h>

#include <string>
#include <system_error>

#include "platform/lock_file.h"
#include "platform/paths.h"

namespace tvn::platform {

namespace {

HANDLE toHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

const std::intptr_t kNoHandle = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);

}  // namespace

std::optional<LockFile> LockFile::open(const std::filesystem::path& path, SystemError& error) {
    std::filesystem::path name;
    try {
        name = toExtendedLengthPath(path);
    } catch (const std::filesystem::filesystem_error& failure) {
        error = static_cast<SystemError>(failure.code().value());
        return std::nullopt;
    }
    const HANDLE handle =
        CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return std::nullopt;
    }
    error = 0;
    return LockFile(reinterpret_cast<std::intptr_t>(handle));
}

LockFile::LockFile(LockFile&& other) noexcept : handle_(other.handle_), locked_(other.locked_) {
    other.handle_ = kNoHandle;
    other.locked_ = false;
}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        locked_ = other.locked_;
        other.handle_ = kNoHandle;
        other.locked_ = false;
    }
    return *this;
}

LockFile::~LockFile() {
    close();
}

void LockFile::close() noexcept {
    unlockFirstByte();
    if (handle_ != kNoHandle) {
        CloseHandle(toHandle(handle_));
        handle_ = kNoHandle;
    }
}

LockAttempt LockFile::tryLockFirstByte(SystemError& error) {
    if (locked_) {
        error = 0;
        return LockAttempt::Locked;
    }
    // The lock record: offset 0 (both halves), no event; one byte long.
    OVERLAPPED record{};
    if (LockFileEx(toHandle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &record)) {
        locked_ = true;
        error = 0;
        return LockAttempt::Locked;
    }
    error = GetLastError();
    return error == ERROR_LOCK_VIOLATION ? LockAttempt::HeldElsewhere : LockAttempt::Failed;
}

void LockFile::unlockFirstByte() noexcept {
    if (locked_) {
        OVERLAPPED record{};
        UnlockFileEx(toHandle(handle_), 0, 1, 0, &record);
        locked_ = false;
    }
}

}  // namespace tvn::platform
