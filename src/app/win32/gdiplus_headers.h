#pragma once

// GDI+'s headers expect the COM property types and min and max in their own namespace.
#include <objidl.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
