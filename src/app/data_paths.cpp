#include "app/data_paths.h"

#include <stdexcept>

#include "platform/path_forms.h"
#include "platform/paths.h"

namespace tvn::app {

using platform::childPath;

DataPaths resolveDataPaths(const std::filesystem::path& folder) {
    if (folder.empty()) {
        throw std::invalid_argument("The game data directory cannot be empty");
    }
    const std::filesystem::path absolute = platform::absolutePath(folder);
    const std::filesystem::path root =
        platform::lexicallyNormalPath(platform::weaklyCanonicalPath(absolute));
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
