/*
 * Opens a folder that the caller may create entries in and reports its identity. Both calls set
 * the error to 0 on success and to an errno value on failure.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folder_handle.h"
#include "platform/posix/file_helpers_posix.h"

namespace tvn::platform {

std::optional<FolderHandle> FolderHandle::openWritable(const std::filesystem::path& folder,
                                                       SystemError& error) {
    // A folder cannot be opened for writing here; its write and search permissions stand in
    // for the Windows access rights.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = lastError();
        return std::nullopt;
    }
    SystemHandle handle(fd);
    // AT_EACCESS tests the effective user, the one that later file calls run as; plain access
    // would test the real one.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        error = lastError();
        return std::nullopt;
    }
    error = 0;
    return FolderHandle(std::move(handle));
}

std::optional<FileIdentity> FolderHandle::identity(SystemError& error) const {
    struct stat info {};
    // A handle that was moved from holds no descriptor and ends here.
    if (!handle_.isOpen()) {
        error = EBADF;
        return std::nullopt;
    }
    // Asking the descriptor keeps the identity that of the opened folder, even if its path is
    // renamed.
    if (::fstat(static_cast<int>(handle_.value()), &info) != 0) {
        error = lastError();
        return std::nullopt;
    }
    error = 0;
    return identityOf(info);
}

}  // namespace tvn::platform
