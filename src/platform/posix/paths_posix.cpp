/*
 * Makes paths absolute against the current folder and removes "." and ".." as text, without
 * resolving links.
 */
#include "platform/paths.h"

namespace tvn::platform {

std::filesystem::path absolutePath(const std::filesystem::path& path) {
    return std::filesystem::absolute(path).lexically_normal();
}

std::filesystem::path toExtendedLengthPath(const std::filesystem::path& path) {
    return absolutePath(path);
}

}  // namespace tvn::platform
