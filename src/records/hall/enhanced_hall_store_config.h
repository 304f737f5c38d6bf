#pragma once

#include <filesystem>

#include "platform/file_system.h"
#include "records/enhanced/enhanced_compatibility.h"
#include "records/hall/enhanced_hall_ghost.h"
#include "records/hall/enhanced_hall_of_fame.h"
#include "records/hall/hall_ghost_load.h"

namespace tvn::runtime {

using EnhancedHallGhostLoad = BasicHallGhostLoad<EnhancedHallGhost>;

// The Enhanced Hall category a store, a read or a commit works on: its folder and the identity
// every record in it must carry.
struct EnhancedHallStoreConfig {
    // An empty root is std::invalid_argument "Missing Enhanced Hall category root"; the root is
    // made absolute (std::filesystem::filesystem_error for "absolute") and lexically normal; the
    // compatibility is checked by EnhancedCompatibility::validate.
    EnhancedHallStoreConfig(const std::filesystem::path& categoryRoot,
                            EnhancedCompatibility compatibility);

    // As HallStoreConfig::loadGhost, from the row's ".tvn-eghost" file of at most 3,019,196
    // bytes; another version, timing, content or rules is Unsupported.
    EnhancedHallGhostLoad loadGhost(platform::FileSystem& fileSystem,
                                    const EnhancedHallEntry& row) const;

    std::filesystem::path root;
    EnhancedCompatibility compatibility;
};

}  // namespace tvn::runtime
