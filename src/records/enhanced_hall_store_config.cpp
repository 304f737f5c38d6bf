/*
 * Builds a category configuration whose root is non-empty, absolute and normalised.
 */
#include "records/enhanced_hall_store_config.h"

#include <stdexcept>

#include "platform/path_forms.h"
#include "platform/paths.h"

namespace tvn::runtime {

namespace {

std::filesystem::path categoryFolder(const std::filesystem::path& root) {
    if (root.empty()) {
        throw std::invalid_argument("Missing Enhanced Hall category root");
    }
    // Made absolute first, so that leading parent steps of a relative path can be folded away too.
    return platform::lexicallyNormalPath(platform::absolutePath(root));
}

}  // namespace

EnhancedHallStoreConfig::EnhancedHallStoreConfig(const std::filesystem::path& categoryRoot,
                                                 EnhancedCompatibility compatibility)
    : root(categoryFolder(categoryRoot)), compatibility(compatibility) {
    // A throw here leaves no configuration object behind.
    compatibility.validate();
}

}  // namespace tvn::runtime
