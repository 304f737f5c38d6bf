#pragma once

#include <filesystem>

#include "records/enhanced_compatibility.h"

namespace tvn::runtime {

// The Enhanced Hall category a store, a read or a commit works on: its folder and the identity
// every record in it must carry.
struct EnhancedHallStoreConfig {
    // An empty root is std::invalid_argument "Missing Enhanced Hall category root"; the root is
    // made absolute (std::filesystem::filesystem_error for "absolute") and lexically normal; the
    // compatibility is checked by EnhancedCompatibility::validate.
    EnhancedHallStoreConfig(const std::filesystem::path& categoryRoot,
                            EnhancedCompatibility compatibility);

    std::filesystem::path root;
    EnhancedCompatibility compatibility;
};

}  // namespace tvn::runtime
