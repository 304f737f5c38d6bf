/*
 * Carries out the file system interface with POSIX calls that describe, move and remove a link
 * itself, not its target. Results travel as errno values with 0 for success, and the functions at
 * the end let callers produce or sort such values without naming errno constants. Moves flush the
 * target's folder once the new name is in place.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"
#include "platform/posix/file_helpers_posix.h"
#include "platform/system_file_system.h"

namespace tvn::platform {

namespace {

// Symbolic links, pipes, sockets and devices match neither test and come out as Other.
PathKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return PathKind::File;
    }
    if (S_ISDIR(mode)) {
        return PathKind::Folder;
    }
    return PathKind::Other;
}

// renameat2 with RENAME_NOREPLACE; a file system without it gets the same guarantee from a hard
// link (which refuses an existing name) followed by removing the old name.
SystemError renameWithoutReplacing(const std::filesystem::path& from,
                                   const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // These two say that the flag or the call is not supported. Another error, such as EEXIST for
    // a taken name, is the final answer and must not lead to the fallback.
    if (errno != EINVAL && errno != ENOSYS) {
        return lastError();
    }
    if (::link(from.c_str(), to.c_str()) != 0) {
        return lastError();
    }
    if (::unlink(from.c_str()) != 0) {
        // Saved first, because the unlink below may change errno. That unlink takes the new name
        // back, so a failed move does not leave the file under two names.
        const SystemError error = lastError();
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

class PosixFileSystem final : public SystemFileSystemBase {
public:
    FileStatus status(const std::filesystem::path& path) override {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            return failedStatus(lastError());
        }
        const bool isLink = S_ISLNK(info.st_mode);
        // A link to a 10-byte file gives kind Other, isLink true and size 0.
        return FileStatus{
            .kind = kindOf(info.st_mode),
            .isLink = isLink,
            .size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0};
    }

    SystemError moveWithoutReplacing(const std::filesystem::path& from,
                                     const std::filesystem::path& to) override {
        if (const SystemError error = renameWithoutReplacing(from, to); error != 0) {
            return error;
        }
        // An error from the flush does not undo the move.
        return flushParentFolder(to) ? 0 : lastError();
    }

    SystemError removeFile(const std::filesystem::path& path) override {
        return ::unlink(path.c_str()) == 0 ? 0 : lastError();
    }

    SystemError removeEmptyFolder(const std::filesystem::path& folder) override {
        return ::rmdir(folder.c_str()) == 0 ? 0 : lastError();
    }

    FolderListing listFolder(const std::filesystem::path& folder) override {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            return {lastError(), {}};
        }
        FolderListing listing;
        for (;;) {
            // readdir returns null both at the end and on failure, and leaves errno alone at the
            // end. Clearing it before each call is what tells the two apart.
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
            // An entry removed since readdir fails here; it stays in the listing with the default
            // values of FolderEntry.
            if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
                item.kind = kindOf(info.st_mode);
                item.isLink = S_ISLNK(info.st_mode);
                item.size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
            }
            listing.entries.push_back(std::move(item));
        }
        ::closedir(dir);
        // A listing cut short by an error is dropped, so callers do not take a part for the whole.
        if (listing.error != 0) {
            listing.entries.clear();
        }
        // readdir promises no order; sorting by name makes the result repeatable.
        std::ranges::sort(listing.entries, {}, &FolderEntry::name);
        return listing;
    }
};

}  // namespace

FileSystem& systemFileSystem() {
    // Stateless: one shared instance serves every caller and thread.
    static PosixFileSystem fileSystem;
    return fileSystem;
}

SystemError invalidNameError() {
    return EINVAL;
}

SystemError linkRefusedError() {
    return ELOOP;
}

SystemError timedOutError() {
    return ETIMEDOUT;
}

bool isNotFoundError(SystemError error) {
    return error == ENOENT || error == ENOTDIR;
}

bool isWriteRefusedError(SystemError error) {
    // EROFS is the answer of a file system mounted read-only.
    return error == EACCES || error == EPERM || error == EROFS;
}

}  // namespace tvn::platform
