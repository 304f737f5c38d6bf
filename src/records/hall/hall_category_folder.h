#pragma once

#include <filesystem>

#include "platform/file_system.h"

namespace tvn::runtime {

// Makes sure that a Hall category folder (or its "ghosts" folder) stands, before its lock is
// taken. The path is made absolute (its failure is std::filesystem::filesystem_error for
// "absolute") and lexically normal; an empty path or a drive root is std::invalid_argument
// "Hall directory must be a named folder". A link at the path is refused, never followed or
// created through; it and a failing creation are std::filesystem::filesystem_error for
// "create_directories" with the path and the system's code. Missing parents are created; an
// existing folder is accepted as it is.
void ensureHallCategoryFolder(platform::FileSystem& fileSystem, const std::filesystem::path& path);

}  // namespace tvn::runtime
