#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tvn::platform {

// System error code of a failed call (GetLastError on Windows, errno elsewhere); 0 = success.
using SystemError = std::uint32_t;

// A file opened for binary reading that lets other readers and writers share it. Move-only;
// the handle is closed by the destructor.
class InputFile {
public:
    // None when the file cannot be opened (missing, a folder, no access).
    static std::optional<InputFile> open(const std::filesystem::path& path);

    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // The file's size in bytes, or none when the system cannot tell it.
    std::optional<std::uint64_t> size() const;

    // Reads exactly `buffer.size()` bytes from the current position; false when the read fails
    // or the file ends first.
    bool readExact(std::span<std::uint8_t> buffer);

private:
    explicit InputFile(std::intptr_t handle) : handle_(handle) {}
    void close() noexcept;

    std::intptr_t handle_;
};

// Reads a whole file of at most `maxBytes` bytes; none when it cannot be opened, is larger, or
// cannot be read completely.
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
