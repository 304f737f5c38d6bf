/*
 * Builds a category's settings, refusing an empty root or an identity that HallOfFame rejects.
 */
#include "records/hall_store_config.h"

#include <stdexcept>

#include "platform/path_forms.h"
#include "platform/paths.h"

namespace tvn::runtime {

namespace {

std::filesystem::path categoryFolder(const std::filesystem::path& root) {
    if (root.empty()) {
        throw std::invalid_argument("Missing Hall category root");
    }
    // An absolute root keeps naming the same folder when the process changes its working
    // directory.
    return platform::lexicallyNormalPath(platform::absolutePath(root));
}

}  // namespace

HallStoreConfig::HallStoreConfig(const std::filesystem::path& categoryRoot,
                                 HallCompatibility compatibility)
    : root(categoryFolder(categoryRoot)), compatibility(compatibility) {
    static_cast<void>(HallOfFame(compatibility));  // only its checks of the identity
}

}  // namespace tvn::runtime
