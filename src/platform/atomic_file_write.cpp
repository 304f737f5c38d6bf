#include "platform/atomic_file_write.h"

#include <system_error>

#include "platform/paths.h"

namespace tvn::platform {

AtomicWriteResult writeFileAtomically(const std::filesystem::path& path,
                                      std::span<const std::uint8_t> bytes) {
    AtomicWriteResult result;
    if (path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            result.failedStep = AtomicWriteStep::CreateFolder;
            result.error = static_cast<SystemError>(error.value());
            result.folderError = error.message();
            return result;
        }
    }
    std::filesystem::path target;
    std::filesystem::path temporary;
    try {
        target = toExtendedLengthPath(path);
        temporary = toExtendedLengthPath(std::filesystem::path(path) += ".tmp");
    } catch (const std::filesystem::filesystem_error& error) {
        result.failedStep = AtomicWriteStep::CreateTemporary;
        result.error = static_cast<SystemError>(error.code().value());
        return result;
    }
    const WriteResult written = writeNewFileFlushed(temporary, bytes);
    if (written.outcome == WriteOutcome::CannotCreate) {
        result.failedStep = AtomicWriteStep::CreateTemporary;
        result.error = written.error;
        return result;
    }
    SystemError error = written.error;
    if (written.outcome == WriteOutcome::Written) {
        error = replaceFileWriteThrough(temporary, target);
        if (error == 0) {
            return result;
        }
    }
    removeFileQuietly(temporary);
    result.failedStep = AtomicWriteStep::Commit;
    result.error = error;
    return result;
}

}  // namespace tvn::platform
