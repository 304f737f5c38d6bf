#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_io.h"

// What the POSIX file code of this folder shares: the last error, the flush of a folder after a
// rename into it and the identity of a file from its status.
namespace tvn::platform {

inline SystemError lastError() {
    return static_cast<SystemError>(errno);
}

// Flushes the folder that holds `path`, so that a rename into it survives a crash; false when the
// folder cannot be opened or flushed (errno tells why).
bool flushParentFolder(const std::filesystem::path& path);

// The device and the inode number of a file.
inline FileIdentity identityOf(const struct stat& info) {
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace tvn::platform
