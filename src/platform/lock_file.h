#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/file_io.h"
#include "platform/system_handle.h"

namespace tvn::platform {

enum class LockAttempt {
    Locked,         // this handle now holds the lock
    HeldElsewhere,  // another handle holds it, in this process or another one
    Failed,         // the system refused for another reason
};

// A file whose first byte is locked exclusively to stand for the right to something (one game
// per player-data folder, one writer per Hall category). The lock lives exactly as long as the
// handle, so a crashed process gives it back with its handles. Windows: LockFileEx,
// exclusive and fail-immediately; elsewhere open-file-description locks (F_OFD_SETLK), which,
// like the Windows locks and unlike classic POSIX record locks, also refuse a second handle
// of the same process. Move-only; the destructor unlocks and closes.
class LockFile {
public:
    // Opens or creates the file for reading and writing, sharing both (not delete), normal
    // attributes. None when that fails; `error` then holds the system error.
    static std::optional<LockFile> open(const std::filesystem::path& path, SystemError& error);

    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile();

    // One try at an exclusive lock of byte 0, without waiting. `error` holds the system's code
    // for HeldElsewhere (ERROR_LOCK_VIOLATION on Windows, EAGAIN or EACCES elsewhere) and for
    // Failed, 0 for Locked.
    LockAttempt tryLockFirstByte(SystemError& error);

    // Gives the lock back when this handle holds it.
    void unlockFirstByte() noexcept;

    bool holdsLock() const { return locked_; }

private:
    explicit LockFile(SystemHandle handle) : handle_(std::move(handle)) {}

    // The system's one try at the exclusive lock of byte 0, and its release (one of each per
    // system); the bookkeeping around them is the same everywhere.
    static LockAttempt lockFirstByteOf(std::intptr_t handle, SystemError& error);
    static void unlockFirstByteOf(std::intptr_t handle) noexcept;

    SystemHandle handle_;
    bool locked_ = false;
};

}  // namespace tvn::platform
