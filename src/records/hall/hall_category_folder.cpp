/*
 * Turns a requested path into an existing folder or an exception. The path is made absolute and
 * normal first, because the root test compares that final form, and the disk is queried only after
 * it passes. A failing status query, a refused link and a failed creation leave through one helper
 * as the same exception type.
 */
#include "records/hall/hall_category_folder.h"

#include <stdexcept>
#include <system_error>

#include "platform/path_forms.h"
#include "platform/paths.h"
#include "platform/system_error_category.h"

namespace tvn::runtime {

namespace {

[[noreturn]] void failCreation(const std::filesystem::path& path, platform::SystemError error) {
    throw std::filesystem::filesystem_error(
        "create_directories", path,
        std::error_code(static_cast<int>(error), platform::systemErrorCategory()));
}

}  // namespace

void ensureHallCategoryFolder(platform::FileSystem& fileSystem, const std::filesystem::path& path) {
    if (path.empty()) {
        throw std::invalid_argument("Hall directory must be a named folder");
    }
    const std::filesystem::path folder =
        platform::lexicallyNormalPath(platform::absolutePath(path));
    // "C:\hall\.." normalises to "C:\", which equals its own root part and is refused.
    if (folder == platform::rootPartOf(folder)) {
        throw std::invalid_argument("Hall directory must be a named folder");
    }
    const std::filesystem::path extended = platform::toExtendedLengthPath(folder);
    const platform::FileStatus status = fileSystem.status(extended);
    if (status.failed()) {
        // The error carries the plain folder; the extended-length form serves only the system
        // calls.
        failCreation(folder, status.error);
    }
    if (status.kind != platform::PathKind::Missing && status.isLink) {
        // Files written below a link would land wherever it points.
        failCreation(folder, platform::linkRefusedError());
    }
    if (const platform::SystemError error = fileSystem.createFolders(extended); error != 0) {
        failCreation(folder, error);
    }
}

}  // namespace tvn::runtime
