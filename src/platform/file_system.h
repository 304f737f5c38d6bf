#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/file_io.h"

namespace tvn::platform {

// What stands at a path, seen without following a link.
enum class PathKind {
    Missing,  // nothing there (also when a folder above it is missing or is a file)
    File,
    Folder,
    Other,  // a device, pipe or socket; on POSIX also a symbolic link, whose target is not looked
            // at
};

struct FileStatus {
    SystemError error =
        0;  // non-zero when the query itself failed; the other fields are then unset
    PathKind kind = PathKind::Missing;
    bool isLink = false;     // a link of any kind (Windows: the reparse-point attribute)
    std::uint64_t size = 0;  // the byte count of a file
    bool failed() const { return error != 0; }
};

enum class ReadOutcome {
    Read,        // `bytes` holds the whole file
    CannotOpen,  // missing, a folder, a link, not a disk file, or refused by the system
    TooLarge,    // larger than the bound the caller gave
    Incomplete,  // the read failed or the file ended early
};

struct ReadFileResult {
    ReadOutcome outcome = ReadOutcome::Read;
    SystemError error = 0;
    std::vector<std::uint8_t> bytes;
};

struct FolderEntry {
    std::filesystem::path name;  // the last component only
    PathKind kind = PathKind::Missing;
    bool isLink = false;
    std::uint64_t size = 0;
};

struct FolderListing {
    SystemError error = 0;  // non-zero when the folder could not be listed
    std::vector<FolderEntry> entries;
};

// The file operations of the saved-file layers, behind one interface so that tests can make any
// call fail or stop the "process" part-way through a write. Paths are handed to the system as
// given: callers convert them first (toExtendedLengthPath or absolutePath, whichever the call
// needs). No operation throws for a failing system call; each returns the system error code.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Status of the path itself; a link is reported, never followed (Windows: GetFileAttributesExW;
    // POSIX: lstat). "Not found" errors (isNotFoundError) give PathKind::Missing with error 0.
    virtual FileStatus status(const std::filesystem::path& path) = 0;

    // Reads a whole regular file of at most `maxBytes` bytes, opened for reading with the given
    // sharing (FileSharing, in file_io.h). A link at the path is not followed: the open fails
    // instead.
    virtual ReadFileResult readFile(const std::filesystem::path& path, FileSharing sharing,
                                    std::uint64_t maxBytes) = 0;

    // createFolderAndParents: the folder and every missing folder above it; 0 when it exists
    // afterwards.
    virtual SystemError createFolders(const std::filesystem::path& folder) = 0;

    // writeNewFileFlushed: replaces whatever stood at the path by a new file holding `bytes`,
    // written with one write, flushed to the device and closed.
    virtual WriteResult writeNewFile(const std::filesystem::path& path,
                                     std::span<const std::uint8_t> bytes) = 0;

    // replaceFileWriteThrough: moves `from` over `to`, replacing it, written through to the device.
    virtual SystemError moveReplacing(const std::filesystem::path& from,
                                      const std::filesystem::path& to) = 0;

    // Moves `from` to `to` only when nothing stands at `to` (Windows: MoveFileExW with
    // write-through and without replace; POSIX: renameat2 with RENAME_NOREPLACE, then a flush of
    // the folder). An existing target fails the move and stays as it was.
    virtual SystemError moveWithoutReplacing(const std::filesystem::path& from,
                                             const std::filesystem::path& to) = 0;

    // Deletes a file (a link itself, never its target).
    virtual SystemError removeFile(const std::filesystem::path& path) = 0;

    // Deletes a folder that holds nothing; a folder with entries stays and fails the call
    // (Windows: RemoveDirectoryW; POSIX: rmdir).
    virtual SystemError removeEmptyFolder(const std::filesystem::path& folder) = 0;

    // The entries of a folder except "." and "..", sorted by name; links are reported, not
    // followed.
    virtual FolderListing listFolder(const std::filesystem::path& folder) = 0;
};

// The operating system's file system. The object holds no state; every call goes straight to the
// system.
FileSystem& systemFileSystem();

// True for the system errors that mean "nothing exists there": on Windows 2 (file not found),
// 3 (path not found), 53 (bad network path), 64 (network name deleted), 123 (invalid name),
// 161 (bad path name) and 267 (not a folder); on POSIX ENOENT and ENOTDIR.
bool isNotFoundError(SystemError error);

// The error a file operation reports when it refuses to act through a link: what an open that
// refuses links gives (Windows ERROR_CANT_ACCESS_FILE, 1920; POSIX ELOOP). Callers that find a
// link by its status and refuse it themselves report the same code.
SystemError linkRefusedError();

// The error the system gives for a name it refuses to create (Windows ERROR_INVALID_NAME, 123;
// POSIX EINVAL); a caller that finds such a name by its own rules reports the same code.
SystemError invalidNameError();

// The error a wait that ran out of time reports (Windows WAIT_TIMEOUT, 258; POSIX ETIMEDOUT).
SystemError timedOutError();

// True for the system errors that mean the medium or the system refuses writing there: on
// Windows 5 (access denied) and 19 (write protected); on POSIX EACCES, EPERM and EROFS.
bool isWriteRefusedError(SystemError error);

}  // namespace tvn::platform
