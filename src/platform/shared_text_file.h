#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_io.h"
#include "platform/system_handle.h"

namespace tvn::platform {

// A text file written a few lines at a time while a program runs, which other processes may
// read and write meanwhile (Windows: FILE_SHARE_READ | FILE_SHARE_WRITE). Text goes into the
// object's own buffer; flush() hands it to the system, so a flushed line survives the
// program ending abruptly. Line feeds are written as CR LF on Windows, as text mode does.
// Move-only; like a stream, the file flushes what it still holds when it is closed (destroyed
// or assigned over), ignoring a failure then.
class SharedTextFile {
public:
    enum class Creation {
        New,       // fails with the system's "already exists" error when anything is there
        Truncate,  // creates the file or empties the one that is there
    };

    struct Opened;
    static Opened open(const std::filesystem::path& path, Creation creation);

    SharedTextFile(SharedTextFile&& other) noexcept;
    SharedTextFile& operator=(SharedTextFile&& other) noexcept;
    SharedTextFile(const SharedTextFile&) = delete;
    SharedTextFile& operator=(const SharedTextFile&) = delete;
    ~SharedTextFile();

    void write(std::string_view text);
    // False, and failed() from then on, when the system did not take every byte.
    bool flush();
    bool failed() const { return error_ != 0; }
    SystemError error() const { return error_; }

private:
    explicit SharedTextFile(SystemHandle handle) : handle_(std::move(handle)) {}
    // One system write of all of `bytes`; the error of the call that failed, else 0.
    SystemError writeAll(std::string_view bytes);
    void flushQuietly() noexcept;

    SystemHandle handle_;
    std::string pending_;
    SystemError error_ = 0;
};

struct SharedTextFile::Opened {
    std::optional<SharedTextFile> file;  // none when the open failed
    SystemError error = 0;
    bool alreadyExists = false;  // the failure of Creation::New on a taken name
};

}  // namespace tvn::platform
