#pragma once

#include <filesystem>

#include "platform/file_system.h"
#include "records/hall/hall_ghost.h"
#include "records/hall/hall_ghost_load.h"
#include "records/hall/hall_of_fame.h"

namespace tvn::runtime {

using HallGhostLoad = BasicHallGhostLoad<HallGhost>;

// The absolute, lexically normal form of a Hall category root (std::filesystem::filesystem_error
// for "absolute" when there is none); an empty root is std::invalid_argument `missingMessage`.
std::filesystem::path hallCategoryRoot(const std::filesystem::path& root,
                                       const char* missingMessage);

// The Original Hall category a store, a read or a commit works on: its folder and the identity
// every record in it must carry.
struct HallStoreConfig {
    // An empty root is std::invalid_argument "Missing Hall category root"; the root is made
    // absolute (std::filesystem::filesystem_error for "absolute") and lexically normal; a zero
    // content or rules identity is HallOfFame's "Missing Hall compatibility identity".
    HallStoreConfig(const std::filesystem::path& categoryRoot, HallCompatibility compatibility);

    // The ghost of a table row, for a browse: read under the category's transaction lock from
    // "ghosts" (its file name from the row's attempt), at most 2,494,844 bytes, checked against
    // the row's digest, decoded and checked to belong to the row. Never throws: every failure is
    // a status.
    HallGhostLoad loadGhost(platform::FileSystem& fileSystem, const HallEntry& row) const;

    std::filesystem::path root;
    HallCompatibility compatibility;
};

}  // namespace tvn::runtime
