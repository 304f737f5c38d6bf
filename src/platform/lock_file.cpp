/*
 * Keeps account of whether this object holds the lock, around the system's own lock and unlock
 * calls. A successful try sets `locked_`, and a release or a move away clears it, so the lock is
 * given back once, by the object owning the handle.
 */
#include "platform/lock_file.h"

namespace tvn::platform {

LockFile::LockFile(LockFile&& other) noexcept
    : handle_(std::move(other.handle_)), locked_(std::exchange(other.locked_, false)) {}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        // The old lock goes first, while `handle_` still names the file it belongs to.
        unlockFirstByte();
        handle_ = std::move(other.handle_);
        locked_ = std::exchange(other.locked_, false);
    }
    return *this;
}

LockFile::~LockFile() {
    // The handle closes after the lock is given back.
    unlockFirstByte();
}

LockAttempt LockFile::tryLockFirstByte(SystemError& error) {
    // A repeated try by the holder succeeds without asking the system again.
    if (locked_) {
        error = 0;
        return LockAttempt::Locked;
    }
    const LockAttempt attempt = lockFirstByteOf(handle_.value(), error);
    locked_ = attempt == LockAttempt::Locked;
    return attempt;
}

void LockFile::unlockFirstByte() noexcept {
    if (locked_) {
        unlockFirstByteOf(handle_.value());
        locked_ = false;
    }
}

}  // namespace tvn::platform
