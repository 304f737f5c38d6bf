/*
 * Opens a lock file and takes or releases an exclusive lock on its first byte. The lock belongs to
 * the open file description, not to the process, so two separate opens in one process exclude each
 * other too.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/lock_file.h"
#include "platform/posix/file_helpers_posix.h"

namespace tvn::platform {

namespace {

bool setFirstByteLock(std::intptr_t handle, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // The byte need not exist: an empty file can be locked as well.
    lock.l_len = 1;
    // Open-file-description locks demand l_pid 0.
    lock.l_pid = 0;
    // F_OFD_SETLK returns at once instead of waiting for the holder.
    return ::fcntl(static_cast<int>(handle), F_OFD_SETLK, &lock) == 0;
}

}  // namespace

std::optional<LockFile> LockFile::open(const std::filesystem::path& path, SystemError& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = lastError();
        return std::nullopt;
    }
    error = 0;
    return LockFile(SystemHandle(fd));
}

LockAttempt LockFile::lockFirstByteOf(std::intptr_t handle, SystemError& error) {
    if (setFirstByteLock(handle, F_WRLCK)) {
        error = 0;
        return LockAttempt::Locked;
    }
    error = lastError();
    // POSIX allows either code for a lock that another holder has.
    return (error == EAGAIN || error == EACCES) ? LockAttempt::HeldElsewhere : LockAttempt::Failed;
}

void LockFile::unlockFirstByteOf(std::intptr_t handle) noexcept {
    setFirstByteLock(handle, F_UNLCK);
}

}  // namespace tvn::platform
