/*
 * Builds the Enhanced category's config by checking the folder first and the compatibility second,
 * so that a bad root is reported before a bad identity.
 */
#include "records/hall/enhanced_hall_store_config.h"

#include "records/hall/hall_store_config.h"

namespace tvn::runtime {

EnhancedHallStoreConfig::EnhancedHallStoreConfig(const std::filesystem::path& categoryRoot,
                                                 EnhancedCompatibility compatibility)
    : root(hallCategoryRoot(categoryRoot, "Missing Enhanced Hall category root")),
      compatibility(compatibility) {
    compatibility.validate();
}

}  // namespace tvn::runtime
