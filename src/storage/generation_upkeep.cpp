#include "storage/generation_upkeep.h"

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "platform/paths.h"
#include "storage/generation_files.h"

namespace tvn::runtime {

namespace {

std::filesystem::path temporaryOf(const std::filesystem::path& file) {
    return std::filesystem::path(file) += ".tmp";
}

bool isNeitherFileNorLink(const platform::FileStatus& status) {
    return !status.failed() && !status.isLink && status.kind != platform::PathKind::Missing &&
           status.kind != platform::PathKind::File;
}

}  // namespace

void moveEntriesInTheWayAside(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                              std::string_view suffix) {
    for (std::uint32_t index = 0; index < 3; ++index) {
        moveFileEntriesInTheWayAside(fileSystem, generationPath(path, index), suffix);
    }
}

void moveFileEntriesInTheWayAside(platform::FileSystem& fileSystem,
                                  const std::filesystem::path& file, std::string_view suffix) {
    for (const std::filesystem::path& written : {file, temporaryOf(file)}) {
        const std::filesystem::path entry = platform::toExtendedLengthPath(written);
        if (!isNeitherFileNorLink(fileSystem.status(entry))) {
            continue;
        }
        std::filesystem::path aside = entry;
        aside += std::string(suffix);
        if (fileSystem.moveWithoutReplacing(entry, aside) != 0) {
            throw std::runtime_error("Cannot move aside what stands in place of a saved file");
        }
    }
}

void removeStaleTemporaries(platform::FileSystem& fileSystem, const std::filesystem::path& path) {
    for (std::uint32_t index = 0; index < 3; ++index) {
        const std::filesystem::path temporary =
            platform::toExtendedLengthPath(temporaryOf(generationPath(path, index)));
        const platform::FileStatus status = fileSystem.status(temporary);
        if (!status.failed() && !status.isLink && status.kind == platform::PathKind::File) {
            fileSystem.removeFile(temporary);
        }
    }
}

}  // namespace tvn::runtime
