#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/lock_file.h"

namespace tvn::platform {

namespace {

bool setFirstByteLock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    // Open-file-description locks demand l_pid 0.
    lock.l_pid = 0;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

std::optional<LockFile> LockFile::open(const std::filesystem::path& path, SystemError& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = static_cast<SystemError>(errno);
        return std::nullopt;
    }
    error = 0;
    return LockFile(fd);
}

LockFile::LockFile(LockFile&& other) noexcept : handle_(other.handle_), locked_(other.locked_) {
    other.handle_ = -1;
    other.locked_ = false;
}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        locked_ = other.locked_;
        other.handle_ = -1;
        other.locked_ = false;
    }
    return *this;
}

LockFile::~LockFile() {
    close();
}

void LockFile::close() noexcept {
    unlockFirstByte();
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
        handle_ = -1;
    }
}

LockAttempt LockFile::tryLockFirstByte(SystemError& error) {
    if (locked_) {
        error = 0;
        return LockAttempt::Locked;
    }
    if (setFirstByteLock(static_cast<int>(handle_), F_WRLCK)) {
        locked_ = true;
        error = 0;
        return LockAttempt::Locked;
    }
    error = static_cast<SystemError>(errno);
    return (error == EAGAIN || error == EACCES) ? LockAttempt::HeldElsewhere : LockAttempt::Failed;
}

void LockFile::unlockFirstByte() noexcept {
    if (locked_) {
        setFirstByteLock(static_cast<int>(handle_), F_UNLCK);
        locked_ = false;
    }
}

}  // namespace tvn::platform
