#pragma once

#include <string>
#include <string_view>

namespace tvn::platform {

// The extended-length spelling of an absolute Windows path: "/" becomes "\"; a path already
// starting with "\\?\" is kept; a share ("\\server\share...") becomes "\\?\UNC\server\share...";
// anything else gets "\\?\" in front. Pure text rule, the same on every build.
std::u16string extendedLengthForm(std::u16string_view absoluteWindowsPath);

}  // namespace tvn::platform
