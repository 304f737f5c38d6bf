#pragma once

#include <string>

#include "records/enhanced/enhanced_clock.h"

namespace tvn::runtime {

// "--:--.---" for no time (not valid, or negative); otherwise the milliseconds (500
// microseconds and more round up) as M:SS.mmm, minutes unpadded, with a leading "~" for an
// approximate line.
std::string formatEnhancedClockText(const EnhancedClockLine& line);

}  // namespace tvn::runtime
