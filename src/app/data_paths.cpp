#include "app/data_paths.h"

#include <stdexcept>

#include "app/data_folder_error.h"
#include "platform/file_system.h"
#include "platform/path_forms.h"
#include "platform/paths.h"

namespace tvn::app {

using platform::childPath;

DataPaths resolveDataPaths(const std::filesystem::path& folder) {
    if (folder.empty()) {
        throw std::invalid_argument("The game data directory cannot be empty");
    }
    std::filesystem::path root;
    try {
        const std::filesystem::path absolute = platform::absolutePath(folder);
        // Such a name could never be created: refused here, before anything is looked at,
        // rather than when the folder is first written.
        if (platform::hasCharacterRefusedInNames(absolute)) {
            failDataFolder(platform::invalidNameError());
        }
        root = platform::lexicallyNormalPath(platform::weaklyCanonicalPath(absolute));
    } catch (const std::filesystem::filesystem_error& error) {
        // Its own text repeats the whole path, which the player typed and which may be
        // thousands of characters long: the code is what the player needs.
        failDataFolder(static_cast<platform::SystemError>(error.code().value()));
    }
    if (root.native() == platform::rootPartOf(root).native()) {
        throw std::invalid_argument("Choose a game data folder below the drive root");
    }
    const std::filesystem::path hall = childPath(root, "hall-of-fame");
    return DataPaths{
        root,
        childPath(childPath(root, "assets"), "torvane.tvn-assets"),
        childPath(root, "settings.ini"),
        childPath(root, "careers"),
        childPath(root, "multiplayer"),
        childPath(hall, "original"),
        childPath(hall, "enhanced"),
    };
}

DataPaths resolvePortableDataPaths(const std::filesystem::path& executable) {
    if (!platform::isFullyQualifiedPath(executable)) {
        throw std::invalid_argument(
            "Portable data resolution needs an absolute executable filename");
    }
    return resolveDataPaths(childPath(platform::pathWithoutLastElement(executable), "data"));
}

}  // namespace tvn::app
