/*
 * Answers several FileSystem calls by handing them to the platform's free functions, and turns the
 * error of a failed status query into a FileStatus. readFile maps the five outcomes of the
 * whole-file read to the four its callers know.
 */
#include "platform/file_system.h"
#include "platform/folder_creation.h"
#include "platform/system_file_system.h"

namespace tvn::platform {

ReadFileResult SystemFileSystemBase::readFile(const std::filesystem::path& path,
                                              FileSharing sharing, std::uint64_t maxBytes) {
    // A link fails the open, so a link planted after a status check is never read through.
    WholeFileRead read = readWholeFileWith(path, sharing, FileLinks::Refuse, maxBytes);
    switch (read.outcome) {
        case WholeReadOutcome::Read:
            return {ReadOutcome::Read, 0, std::move(read.bytes)};
        // A missing file and a refused open share one outcome; the error code passed along still
        // lets isNotFoundError tell them apart.
        case WholeReadOutcome::NotFound:
        case WholeReadOutcome::CannotOpen:
            return {ReadOutcome::CannotOpen, read.error, {}};
        case WholeReadOutcome::TooLarge:
            // The error is 0 because no system call failed: the file was merely larger than the
            // bound.
            return {ReadOutcome::TooLarge, 0, {}};
        case WholeReadOutcome::Incomplete:
            break;
    }
    // An error of 0 here means that the file ended before the size it had reported.
    return {ReadOutcome::Incomplete, read.error, {}};
}

SystemError SystemFileSystemBase::createFolders(const std::filesystem::path& folder) {
    return createFolderAndParents(folder);
}

WriteResult SystemFileSystemBase::writeNewFile(const std::filesystem::path& path,
                                               std::span<const std::uint8_t> bytes) {
    return writeNewFileFlushed(path, bytes);
}

SystemError SystemFileSystemBase::moveReplacing(const std::filesystem::path& from,
                                                const std::filesystem::path& to) {
    return replaceFileWriteThrough(from, to);
}

FileStatus failedStatus(SystemError error) {
    // The default status is Missing with error 0, so failed() is false for it. On POSIX, ENOENT
    // gives that, while EACCES gives a failed status holding the code.
    if (isNotFoundError(error)) {
        return {};
    }
    return FileStatus{.error = error};
}

}  // namespace tvn::platform
