#pragma once

#include <filesystem>

#include "platform/file_io.h"

namespace tvn::platform {

// Creates `folder` and every missing folder above it, with the plain absolute path (Windows:
// CreateDirectoryW from the deepest folder that exists downwards). Returns 0 when the folder
// exists afterwards, else the system error of the step that failed; a file in the way gives
// ERROR_DIRECTORY (Windows) or ENOTDIR.
SystemError createFolderAndParents(const std::filesystem::path& folder);

}  // namespace tvn::platform
