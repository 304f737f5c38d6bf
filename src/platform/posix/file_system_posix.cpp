#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"
#include "platform/folder_creation.h"

namespace tvn::platform {

namespace {

SystemError lastError() {
    return static_cast<SystemError>(errno);
}

PathKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return PathKind::File;
    }
    if (S_ISDIR(mode)) {
        return PathKind::Folder;
    }
    return PathKind::Other;
}

bool flushFolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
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

// renameat2 with RENAME_NOREPLACE; a file system without it gets the same guarantee from a hard
// link (which refuses an existing name) followed by removing the old name.
SystemError renameWithoutReplacing(const std::filesystem::path& from,
                                   const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return lastError();
    }
    if (::link(from.c_str(), to.c_str()) != 0) {
        return lastError();
    }
    if (::unlink(from.c_str()) != 0) {
        const SystemError error = lastError();
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

class PosixFileSystem final : public FileSystem {
public:
    FileStatus status(const std::filesystem::path& path) override {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            const SystemError error = lastError();
            if (isNotFoundError(error)) {
                return {};
            }
            return FileStatus{.error = error};
        }
        const bool isLink = S_ISLNK(info.st_mode);
        return FileStatus{
            .kind = kindOf(info.st_mode),
            .isLink = isLink,
            .size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0};
    }

    ReadFileResult readFile(const std::filesystem::path& path, FileSharing,
                            std::uint64_t maxBytes) override {
        // Non-blocking only for the open itself, so that a pipe cannot stall it; O_NOFOLLOW makes
        // a link fail the open rather than be read through.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return {ReadOutcome::CannotOpen, lastError(), {}};
        }
        ReadFileResult result = readOpenFile(fd, maxBytes);
        ::close(fd);
        return result;
    }

    SystemError createFolders(const std::filesystem::path& folder) override {
        return createFolderAndParents(folder);
    }

    WriteResult writeNewFile(const std::filesystem::path& path,
                             std::span<const std::uint8_t> bytes) override {
        return writeNewFileFlushed(path, bytes);
    }

    SystemError moveReplacing(const std::filesystem::path& from,
                              const std::filesystem::path& to) override {
        return replaceFileWriteThrough(from, to);
    }

    SystemError moveWithoutReplacing(const std::filesystem::path& from,
                                     const std::filesystem::path& to) override {
        if (const SystemError error = renameWithoutReplacing(from, to); error != 0) {
            return error;
        }
        return flushFolderOf(to) ? 0 : lastError();
    }

    SystemError removeFile(const std::filesystem::path& path) override {
        return ::unlink(path.c_str()) == 0 ? 0 : lastError();
    }

    FolderListing listFolder(const std::filesystem::path& folder) override {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            return {lastError(), {}};
        }
        FolderListing listing;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (entry == nullptr) {
                listing.error = lastError();
                break;
            }
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            struct stat info {};
            FolderEntry item{.name = std::filesystem::path(name)};
            if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
                item.kind = kindOf(info.st_mode);
                item.isLink = S_ISLNK(info.st_mode);
                item.size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
            }
            listing.entries.push_back(std::move(item));
        }
        ::closedir(dir);
        if (listing.error != 0) {
            listing.entries.clear();
        }
        std::ranges::sort(listing.entries, {}, &FolderEntry::name);
        return listing;
    }

private:
    static ReadFileResult readOpenFile(int fd, std::uint64_t maxBytes) {
        struct stat info {};
        const int flags = ::fcntl(fd, F_GETFL);
        if (::fstat(fd, &info) != 0 || flags < 0 ||
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            return {ReadOutcome::CannotOpen, lastError(), {}};
        }
        if (!S_ISREG(info.st_mode)) {
            return {ReadOutcome::CannotOpen,
                    static_cast<SystemError>(S_ISDIR(info.st_mode) ? EISDIR : EINVAL),
                    {}};
        }
        const auto size = static_cast<std::uint64_t>(info.st_size);
        if (size > maxBytes) {
            return {ReadOutcome::TooLarge, 0, {}};
        }
        ReadFileResult result;
        result.bytes.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        while (done < result.bytes.size()) {
            const ssize_t got = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return {ReadOutcome::Incomplete, got < 0 ? lastError() : 0, {}};
            }
            done += static_cast<std::size_t>(got);
        }
        return result;
    }
};

}  // namespace

FileSystem& systemFileSystem() {
    // Stateless: one shared instance serves every caller and thread.
    static PosixFileSystem fileSystem;
    return fileSystem;
}

bool isNotFoundError(SystemError error) {
    return error == ENOENT || error == ENOTDIR;
}

}  // namespace tvn::platform
