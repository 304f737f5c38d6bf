/*
 * Replaces a save file in one step: the bytes go into a ".tmp" file beside it, which is then moved
 * over the target. The paths are worked out first, then come the folder, the temporary file and
 * the move, and the first step that fails ends the call with its text.
 */
#include "storage/save_file_write.h"

#include "platform/error_text.h"
#include "platform/paths.h"

namespace tvn::runtime {

bool writeSaveFileAtomically(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                             std::span<const std::uint8_t> bytes, std::string& failureText) {
    // Every call takes the extended-length form, the folders too: below a long player-data
    // folder the plain forms fail, and then every later save of the file would fail with them.
    std::filesystem::path folder;
    std::filesystem::path target;
    std::filesystem::path temporary;
    try {
        folder = platform::toExtendedLengthPath(platform::absolutePath(path).parent_path());
        target = platform::toExtendedLengthPath(path);
        temporary = platform::toExtendedLengthPath(std::filesystem::path(path) += ".tmp");
    } catch (const std::filesystem::filesystem_error& error) {
        failureText = platform::withSystemErrorCode(
            "Cannot write save", static_cast<std::uint32_t>(error.code().value()));
        return false;
    }
    if (const platform::SystemError error = fileSystem.createFolders(folder); error != 0) {
        failureText = "Cannot create save folder: " + platform::systemErrorDescription(error);
        return false;
    }
    const platform::WriteResult written = fileSystem.writeNewFile(temporary, bytes);
    // Nothing was created, so this call has no file to remove; whatever already bears the ".tmp"
    // name is left as it is.
    if (written.outcome == platform::WriteOutcome::CannotCreate) {
        failureText = platform::withSystemErrorCode("Cannot write save", written.error);
        return false;
    }
    // Holds the write's error, or the move's once the write has succeeded, so one text below
    // serves both.
    platform::SystemError error = written.error;
    if (written.outcome == platform::WriteOutcome::Written) {
        error = fileSystem.moveReplacing(temporary, target);
        if (error == 0) {
            return true;
        }
    }
    fileSystem.removeFile(temporary);
    failureText = platform::withSystemErrorCode("Cannot commit save", error);
    return false;
}

}  // namespace tvn::runtime
