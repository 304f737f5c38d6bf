/*
 * Holds the system calls behind SharedTextFile: open decides what happens to an existing file, and
 * writeAll sends the bytes.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/file_helpers_posix.h"
#include "platform/shared_text_file.h"

namespace tvn::platform {

SharedTextFile::Opened SharedTextFile::open(const std::filesystem::path& path, Creation creation) {
    // O_EXCL makes the check and the creation one step, so of two programs creating the same name
    // only one succeeds.
    const int how = creation == Creation::New ? O_CREAT | O_EXCL : O_CREAT | O_TRUNC;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | how, 0644);
    if (fd < 0) {
        const SystemError error = lastError();
        return {std::nullopt, error, error == EEXIST};
    }
    return {SharedTextFile(SystemHandle(fd)), 0, false};
}

SystemError SharedTextFile::writeAll(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::write(static_cast<int>(handle_.value()), bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            // A write that returns 0 sets no errno; EIO stands in, because 0 would read as
            // success.
            return put < 0 ? lastError() : EIO;
        }
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

}  // namespace tvn::platform
