#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/system_handle.h"

namespace tvn::platform {

// System error code of a failed call (GetLastError on Windows, errno elsewhere); 0 = success.
using SystemError = std::uint32_t;

// Which other openers a read lets in while the file is open (Windows share modes; POSIX has none
// and ignores it).
enum class FileSharing {
    Read,             // others may read
    ReadWrite,        // others may read and write, but not delete, rename or replace the file
    ReadWriteDelete,  // others may do anything
};

// What an open for reading does with a link at the path.
enum class FileLinks {
    Follow,  // reads the file the link leads to
    Refuse,  // fails the open, so that a link planted after a status check is never read through
             // (POSIX: O_NOFOLLOW; Windows: FILE_FLAG_OPEN_REPARSE_POINT and a reparse point
             // refused)
};

enum class WholeReadOutcome {
    Read,        // `bytes` holds the whole file
    NotFound,    // the open failed because the file, or a folder on its path, does not exist
                 // (Windows errors 2 and 3, ENOENT and ENOTDIR): a definite "missing"
    CannotOpen,  // any other failure to open, or what stands there is no ordinary file on a disk
                 // (a folder, a device, a pipe; a link when links are refused)
    TooLarge,    // the file holds more than the bound
    Incomplete,  // a read failed (`error` set) or the file ended early (`error` 0)
};

struct WholeFileRead {
    WholeReadOutcome outcome = WholeReadOutcome::Read;
    SystemError error = 0;  // the system error, where there was one
    std::vector<std::uint8_t> bytes;
};

// The one whole-file reader of the platform: opens `path` for binary reading with the sharing and
// the link rule given, and reads all of it when it holds at most `maxBytes` bytes.
// readWholeFile and the system's FileSystem::readFile are this read, seen as their callers need
// it.
WholeFileRead readWholeFileWith(const std::filesystem::path& path, FileSharing sharing,
                                FileLinks links, std::uint64_t maxBytes);

// A file opened for binary reading that lets other readers and writers share it, and follows a
// link. Move-only; the handle is closed by the destructor.
class InputFile {
public:
    // None when the file cannot be opened (missing, a folder, no access).
    static std::optional<InputFile> open(const std::filesystem::path& path);

    InputFile(InputFile&&) noexcept = default;
    InputFile& operator=(InputFile&&) noexcept = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() = default;

    // The file's size in bytes, or none when the system cannot tell it.
    std::optional<std::uint64_t> size() const;

    // Reads exactly `buffer.size()` bytes from the current position; false when the read fails
    // or the file ends first.
    bool readExact(std::span<std::uint8_t> buffer);

private:
    friend WholeFileRead readWholeFileWith(const std::filesystem::path& path, FileSharing sharing,
                                           FileLinks links, std::uint64_t maxBytes);

    explicit InputFile(SystemHandle handle) : handle_(std::move(handle)) {}

    // The open, size and read of each system, reporting the system's errors; the public calls
    // and readWholeFileWith are built on them. A failed open sets `refusal` to NotFound or
    // CannotOpen with the error.
    static std::optional<InputFile> openFor(const std::filesystem::path& path, FileSharing sharing,
                                            FileLinks links, WholeFileRead& refusal);
    std::optional<std::uint64_t> size(SystemError& error) const;
    // False with `error` 0 when the file ended first.
    bool readExact(std::span<std::uint8_t> buffer, SystemError& error);

    SystemHandle handle_;
};

// Reads a whole file of at most `maxBytes` bytes, shared with every other opener and following
// a link; none when it cannot be opened, is larger, or cannot be read completely.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                       std::uint64_t maxBytes);

enum class WriteOutcome {
    Written,       // every byte written and flushed to the device
    CannotCreate,  // the file could not be created
    Incomplete,    // fewer bytes written than asked, or the flush failed
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Written;
    SystemError error = 0;
};

// Writes `bytes` as a new file at `path` with one write and a flush before closing. Whatever
// stood at `path` before is removed first and the file is then created exclusively, so an
// existing link there is replaced rather than written through (Windows: DeleteFileW, then
// CreateFileW for writing, no sharing, CREATE_NEW, normal attributes; WriteFile;
// FlushFileBuffers).
WriteResult writeNewFileFlushed(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes);

// Moves `from` over `to`, replacing it, and returns only once the move is on the device
// (Windows: MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH; elsewhere
// rename followed by a flush of the folder). Returns 0 on success, else the system error.
SystemError replaceFileWriteThrough(const std::filesystem::path& from,
                                    const std::filesystem::path& to);

// Deletes a file (a link itself, never its target), ignoring every failure.
void removeFileQuietly(const std::filesystem::path& path) noexcept;

// The identity of an existing file: the volume and the file's index on it. Links are followed,
// so two names of one file have one identity.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// None when the file does not exist or cannot be opened.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

}  // namespace tvn::platform
