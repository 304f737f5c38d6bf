/*
 * Turns a category folder and an identity into a checked configuration.
 */
#include "records/hall/hall_store_config.h"

#include <stdexcept>

#include "platform/path_forms.h"
#include "platform/paths.h"

namespace tvn::runtime {

std::filesystem::path hallCategoryRoot(const std::filesystem::path& root,
                                       const char* missingMessage) {
    // Tested before the path is made absolute, so that an empty root is reported with the caller's
    // message.
    if (root.empty()) {
        throw std::invalid_argument(missingMessage);
    }
    return platform::lexicallyNormalPath(platform::absolutePath(root));
}

// The initialisers run before the body, so an empty root is reported ahead of a zero identity.
HallStoreConfig::HallStoreConfig(const std::filesystem::path& categoryRoot,
                                 HallCompatibility compatibility)
    : root(hallCategoryRoot(categoryRoot, "Missing Hall category root")),
      compatibility(compatibility) {
    static_cast<void>(HallOfFame(compatibility));  // only its checks of the identity
}

}  // namespace tvn::runtime
