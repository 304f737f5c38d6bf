/*
 * Opens, reads, writes and replaces files through POSIX calls. openFor admits regular files only,
 * and size and readExact then work on that same descriptor, so a path that is changed later does
 * not change what is read. Failures come back as errno values, with 0 where the system moved no
 * more bytes but named no error. When writeNewFileFlushed runs before replaceFileWriteThrough, the
 * bytes are flushed before the rename gives them their final name.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_io.h"
#include "platform/posix/file_helpers_posix.h"

namespace tvn::platform {

std::optional<InputFile> InputFile::openFor(const std::filesystem::path& path, FileSharing,
                                            FileLinks links, WholeFileRead& refusal) {
    // Non-blocking only for the open itself: a named pipe at `path` would otherwise wait for a
    // writer forever before it could be refused as no regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC |
                                            (links == FileLinks::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        const SystemError error = lastError();
        // For "a/b" where "a" is a plain file the error is ENOTDIR, and nothing can exist there
        // either. A refused link fails with ELOOP and so counts as CannotOpen.
        const bool missing = error == ENOENT || error == ENOTDIR;
        refusal = {missing ? WholeReadOutcome::NotFound : WholeReadOutcome::CannotOpen, error, {}};
        return std::nullopt;
    }
    // From here the handle owns the descriptor, so each refusal below closes it on return.
    SystemHandle handle(fd);
    const auto refuse = [&refusal](SystemError error) {
        refusal = {WholeReadOutcome::CannotOpen, error, {}};
        return std::nullopt;
    };
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    // The order matters: a failed F_GETFL gives -1, which must not reach F_SETFL as a set of
    // flags.
    if (::fstat(fd, &info) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return refuse(lastError());
    }
    if (!S_ISREG(info.st_mode)) {
        return refuse(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    return InputFile(std::move(handle));
}

std::optional<std::uint64_t> InputFile::size(SystemError& error) const {
    struct stat info {};
    if (::fstat(static_cast<int>(handle_.value()), &info) != 0) {
        error = lastError();
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

bool InputFile::readExact(std::span<std::uint8_t> buffer, SystemError& error) {
    std::size_t done = 0;
    // A read may return less than was asked: with 10 bytes wanted and 4 received, the next call
    // asks for 6 at offset 4. An empty buffer succeeds without a read.
    while (done < buffer.size()) {
        const ssize_t got =
            ::read(static_cast<int>(handle_.value()), buffer.data() + done, buffer.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // False with error 0 means the file ended before the buffer was full.
            error = got < 0 ? lastError() : 0;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

WriteResult writeNewFileFlushed(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes) {
    // Remove whatever stands there (a link is removed itself) and create exclusively: a link
    // planted in between makes the create fail rather than redirect the write.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return {WriteOutcome::CannotCreate, lastError()};
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return {WriteOutcome::CannotCreate, lastError()};
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            // Taken before close, which may overwrite errno.
            const SystemError error = put < 0 ? lastError() : 0;
            ::close(fd);
            return {WriteOutcome::Incomplete, error};
        }
        done += static_cast<std::size_t>(put);
    }
    if (::fsync(fd) != 0) {
        const SystemError error = lastError();
        ::close(fd);
        return {WriteOutcome::Incomplete, error};
    }
    // Some file systems report a delayed write error only at close.
    if (::close(fd) != 0) {
        return {WriteOutcome::Incomplete, lastError()};
    }
    return {};
}

SystemError replaceFileWriteThrough(const std::filesystem::path& from,
                                    const std::filesystem::path& to) {
    // Replaces an existing `to` in one step; across file systems it fails with EXDEV.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return lastError();
    }
    // A failure here comes after the rename, so `to` already names the new file.
    if (!flushParentFolder(to)) {
        return lastError();
    }
    return 0;
}

void removeFileQuietly(const std::filesystem::path& path) noexcept {
    ::unlink(path.c_str());
}

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    struct stat info {};
    // stat follows links, so a link and its target share one identity.
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return identityOf(info);
}

}  // namespace tvn::platform
