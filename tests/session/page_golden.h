#pragma once

#include <string>

#include "picture/native_menu_image.h"

namespace tvn::test {

// Compares a front-end page, in colours, with tests/session/goldens/<name>.png;
// TVN_UPDATE_GOLDENS=1 rewrites it. "" when equal, otherwise the first differing pixel.
std::string compareWithPageGolden(const std::string& name, const runtime::NativeMenuImage& page);

}  // namespace tvn::test
