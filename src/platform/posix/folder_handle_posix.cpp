#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folder_handle.h"

namespace tvn::platform {

std::optional<FolderHandle> FolderHandle::openWritable(const std::filesystem::path& folder,
                                                       SystemError& error) {
    // A folder cannot be opened for writing here; its write and search permissions stand in
    // for the Windows access rights.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = static_cast<SystemError>(errno);
        return std::nullopt;
    }
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        error = static_cast<SystemError>(errno);
        ::close(fd);
        return std::nullopt;
    }
    error = 0;
    return FolderHandle(fd);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

FolderHandle::~FolderHandle() {
    close();
}

void FolderHandle::close() noexcept {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
        handle_ = -1;
    }
}

std::optional<FileIdentity> FolderHandle::identity(SystemError& error) const {
    struct stat info {};
    if (handle_ < 0) {
        error = EBADF;
        return std::nullopt;
    }
    if (::fstat(static_cast<int>(handle_), &info) != 0) {
        error = static_cast<SystemError>(errno);
        return std::nullopt;
    }
    error = 0;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace tvn::platform
