/*
 * Clears obstacles and leftovers from the paths that a commit of one saved file writes. Both
 * functions derive these paths from generationPath, so they agree with the names the readers use,
 * and both query each entry before touching it. They treat failure differently: a refused move
 * throws, because the entry would still be in the way, while a refused delete is ignored.
 */
#include "storage/generation_upkeep.h"

#include <array>
#include <stdexcept>
#include <string>

#include "platform/paths.h"
#include "storage/generation_files.h"

namespace tvn::runtime {

namespace {

std::filesystem::path temporaryOf(const std::filesystem::path& file) {
    return std::filesystem::path(file) += ".tmp";
}

// The three generation files of P and then their temporaries.
std::array<std::filesystem::path, 6> writtenPaths(const std::filesystem::path& path) {
    std::array<std::filesystem::path, 6> paths;
    for (std::uint32_t index = 0; index < 3; ++index) {
        paths[index] = generationPath(path, index);
        // Indexes 3 to 5 hold the temporaries in the same order, so P + ".bak1" at index 1 has P +
        // ".bak1.tmp" at index 4.
        paths[index + 3] = temporaryOf(paths[index]);
    }
    return paths;
}

// A failed query answers false, so an entry of unknown kind is left where it is.
bool isNeitherFileNorLink(const platform::FileStatus& status) {
    return !status.failed() && !status.isLink && status.kind != platform::PathKind::Missing &&
           status.kind != platform::PathKind::File;
}

}  // namespace

void moveEntriesInTheWayAside(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                              std::string_view suffix) {
    for (const std::filesystem::path& written : writtenPaths(path)) {
        const std::filesystem::path entry = platform::toExtendedLengthPath(written);
        if (!isNeitherFileNorLink(fileSystem.status(entry))) {
            continue;
        }
        // The suffix is added to the converted path, so source and destination have the same form
        // and lie in the same folder.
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
