#pragma once

#include <filesystem>

namespace tvn::platform {

// The absolute, lexically normal form of `path` (Windows: GetFullPathNameW, which also handles
// UNC shares and drive-relative names). A failure throws std::filesystem::filesystem_error for
// the operation "absolute".
std::filesystem::path absolutePath(const std::filesystem::path& path);

// The form every saved-file call takes: on Windows the absolute path with "/" turned to "\" and
// the extended-length prefix ("\\?\", or "\\?\UNC\" for a share) so that long paths work;
// elsewhere the absolute path itself.
std::filesystem::path toExtendedLengthPath(const std::filesystem::path& path);

}  // namespace tvn::platform
