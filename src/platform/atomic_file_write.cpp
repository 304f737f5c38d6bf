/*
 * Replaces a file by writing the new content to a neighbouring ".tmp" file and moving that over
 * the target. The shorter overloads fill in the system's file calls and the default options; the
 * last one does the work. The target is not touched before the move, and a failing step ends the
 * write with its step and error code in the result.
 */
#include "platform/atomic_file_write.h"

#include "platform/error_text.h"
#include "platform/paths.h"

namespace tvn::platform {

AtomicWriteResult writeFileAtomically(const std::filesystem::path& path,
                                      std::span<const std::uint8_t> bytes) {
    return writeFileAtomically(systemFileSystem(), path, bytes);
}

AtomicWriteResult writeFileAtomically(FileSystem& fileSystem, const std::filesystem::path& path,
                                      std::span<const std::uint8_t> bytes) {
    return writeFileAtomically(fileSystem, path, bytes, AtomicWriteOptions{});
}

AtomicWriteResult writeFileAtomically(FileSystem& fileSystem, const std::filesystem::path& path,
                                      std::span<const std::uint8_t> bytes,
                                      const AtomicWriteOptions& options) {
    AtomicWriteResult result;
    std::filesystem::path folder;
    std::filesystem::path target;
    std::filesystem::path temporary;
    // Path conversion can throw, so its error is turned into a result here. No file call has been
    // made yet and nothing needs removing.
    try {
        // The folders too: below a long data folder the plain spelling exceeds what the
        // system accepts, and the write would fail before it started.
        target = toExtendedLengthPath(path);
        folder = target.parent_path();
        // The suffix goes after the whole name, "a.dat" to "a.dat.tmp", on a copy of the path,
        // which keeps the temporary file in the target's folder.
        temporary = toExtendedLengthPath(std::filesystem::path(path) += ".tmp");
    } catch (const std::filesystem::filesystem_error& error) {
        result.failedStep = AtomicWriteStep::CreateTemporary;
        result.error = static_cast<SystemError>(error.code().value());
        return result;
    }
    // A bare file name has no parent path, and then there is no folder to create.
    if (options.createFolders && !folder.empty()) {
        if (const SystemError error = fileSystem.createFolders(folder); error != 0) {
            result.failedStep = AtomicWriteStep::CreateFolder;
            result.error = error;
            result.folderError = systemErrorDescription(error);
            return result;
        }
    }
    const WriteResult written = fileSystem.writeNewFile(temporary, bytes);
    // Returns without the removal below, because this call has created no file to clean up.
    if (written.outcome == WriteOutcome::CannotCreate) {
        result.failedStep = AtomicWriteStep::CreateTemporary;
        result.error = written.error;
        return result;
    }
    // Holds the write's error unless the write succeeded, in which case the move's replaces it.
    // Both end as Commit; temporaryWritten tells them apart.
    SystemError error = written.error;
    if (written.outcome == WriteOutcome::Written) {
        result.temporaryWritten = true;
        error = fileSystem.moveReplacing(temporary, target);
        if (error == 0) {
            return result;
        }
    }
    if (!options.keepTemporaryOnFailure) {
        // The outcome of the removal is not looked at, so the reported error stays that of the
        // write or the move.
        fileSystem.removeFile(temporary);
    }
    result.failedStep = AtomicWriteStep::Commit;
    result.error = error;
    return result;
}

}  // namespace tvn::platform
