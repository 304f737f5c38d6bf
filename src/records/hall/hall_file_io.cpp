/*
 * Reads and replaces whole Hall files, refusing links on both paths. A read has three kinds of
 * result: bytes, nullopt for an absent file, or an exception. Exceeding the bound is
 * std::length_error rather than HallIoError, and the commit relies on that: ghostFileIsCurrent
 * catches the former and has the ghost rewritten, while the latter ends the commit.
 */
#include "records/hall/hall_file_io.h"

#include <stdexcept>

#include "platform/atomic_file_write.h"
#include "platform/paths.h"
#include "records/hall/hall_errors.h"

namespace tvn::runtime {

namespace {

using archive_detail::throwHallIoError;

bool isLink(const platform::FileStatus& status) {
    return status.kind != platform::PathKind::Missing && status.isLink;
}

// A link at `path` fails `step`; so does a status query that fails for another reason than
// "nothing there".
void refuseLink(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                const char* step) {
    // A missing entry passes, since the first publish of a file finds nothing at its name.
    const platform::FileStatus status = fileSystem.status(platform::toExtendedLengthPath(path));
    if (status.failed()) {
        throwHallIoError(step, status.error);
    }
    if (isLink(status)) {
        throwHallIoError(step, platform::linkRefusedError());
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readBoundedHallFile(platform::FileSystem& fileSystem,
                                                             const std::filesystem::path& path,
                                                             std::uint64_t bound) {
    const std::filesystem::path file = platform::toExtendedLengthPath(path);
    // The status answers the existence, the link test and the bound before anything is read.
    const platform::FileStatus status = fileSystem.status(file);
    if (status.failed()) {
        throwHallIoError("Cannot read shared Hall", status.error);
    }
    if (status.kind == platform::PathKind::Missing) {
        return std::nullopt;
    }
    if (status.isLink) {
        throwHallIoError("Cannot read shared Hall", platform::linkRefusedError());
    }
    // The bound is inclusive: with a bound of 100, a file of 100 bytes is read and one of 101
    // throws. Only a file's size is tested, so a folder goes on to readFile.
    if (status.kind == platform::PathKind::File && status.size > bound) {
        throw std::length_error("Shared Hall file exceeds its bound");
    }
    // The bound is passed again because the file can grow after the status query; TooLarge then
    // ends in the same exception as the test above.
    platform::ReadFileResult read = fileSystem.readFile(file, platform::FileSharing::Read, bound);
    switch (read.outcome) {
        case platform::ReadOutcome::Read:
            return std::move(read.bytes);
        case platform::ReadOutcome::CannotOpen:
            // Deleted since the status query: as absent as before it.
            if (platform::isNotFoundError(read.error)) {
                return std::nullopt;
            }
            throwHallIoError("Cannot read shared Hall", read.error);
        case platform::ReadOutcome::TooLarge:
            throw std::length_error("Shared Hall file exceeds its bound");
        case platform::ReadOutcome::Incomplete:
            break;
    }
    throwHallIoError("Cannot read complete shared Hall", read.error);
}

void publishHallFile(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                     std::span<const std::uint8_t> bytes) {
    refuseLink(fileSystem, path, "Cannot publish shared Hall");
    // The bytes go through a temporary beside the target, so a link at that name has to be refused
    // as well as one at the target.
    refuseLink(fileSystem, std::filesystem::path(path) += ".tmp",
               "Cannot create shared Hall temporary");
    // The folder must already exist, which commitSubmissions ensures before it publishes ghosts. A
    // temporary kept after a failure stays on disk until a later cleanup.
    const platform::AtomicWriteResult result = platform::writeFileAtomically(
        fileSystem, path, bytes,
        platform::AtomicWriteOptions{.createFolders = false, .keepTemporaryOnFailure = true});
    switch (result.failedStep) {
        case platform::AtomicWriteStep::None:
            return;
        case platform::AtomicWriteStep::CreateFolder:
        case platform::AtomicWriteStep::CreateTemporary:
            throwHallIoError("Cannot create shared Hall temporary", result.error);
        case platform::AtomicWriteStep::Commit:
            break;
    }
    // A failed Commit step covers two cases, and temporaryWritten separates them: true means the
    // temporary was complete but did not replace the target, false that its bytes were not fully
    // written out.
    throwHallIoError(result.temporaryWritten ? "Cannot publish shared Hall"
                                             : "Cannot flush shared Hall temporary",
                     result.error);
}

}  // namespace tvn::runtime
