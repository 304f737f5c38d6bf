/*
 * Reads a whole regular file through one descriptor. Type and size come from fstat on the open
 * file rather than from the path, so they describe the very file that is read. Once the open has
 * succeeded, each way out closes the descriptor, and errors leave through `fail`.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/bounded_file_read.h"

namespace tvn::platform {

BoundedRead readBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
    BoundedRead result;
    // Non-blocking only for the open itself, so that a named pipe cannot hang it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = static_cast<SystemError>(errno);
        result.outcome = (errno == ENOENT || errno == ENOTDIR) ? BoundedReadOutcome::NotFound
                                                               : BoundedReadOutcome::Failed;
        return result;
    }
    // Takes the error by value, so errno is read before close() can change it.
    const auto fail = [&](SystemError error) {
        ::close(fd);
        result.outcome = BoundedReadOutcome::Failed;
        result.error = error;
        result.bytes.clear();
        return result;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return fail(static_cast<SystemError>(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        // Opening a folder read-only succeeds on POSIX, so it is recognised here and not by the
        // open.
        return fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    // The file is known to be regular by now, so the reads can go back to blocking mode.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return fail(static_cast<SystemError>(errno));
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        result.outcome = BoundedReadOutcome::TooLarge;
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        // One read may deliver less than asked: if 4096 of 10000 bytes arrive, the next call asks
        // for 5904 at offset 4096.
        const ssize_t got = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return fail(static_cast<SystemError>(errno));
        }
        // The file became shorter after fstat; without this exit `done` would stop growing and the
        // loop would never end.
        if (got == 0) {
            return fail(EIO);
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return result;
}

}  // namespace tvn::platform
