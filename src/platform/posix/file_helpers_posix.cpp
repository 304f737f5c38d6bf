/*
 * Puts a folder's own entries on disk, because fsync of a file does not cover its name.
 */
#include "platform/posix/file_helpers_posix.h"

#include <fcntl.h>
#include <unistd.h>

namespace tvn::platform {

bool flushParentFolder(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    // A bare name such as "a.txt" has an empty parent.
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

}  // namespace tvn::platform
