#pragma once

#include <cstdint>

#include "records/hall/hall_bcd_time.h"

namespace tvn::runtime {

// A ghost's lap time in hundredths, ((minutes x 60 + seconds) x 10 + tens) x 10 + units. A byte
// that is not BCD is std::invalid_argument "Invalid ghost lap BCD time"; minutes above 9 or
// seconds of 60 or more "Ghost lap time outside original clock".
std::uint32_t ghostLapHundredths(HallBcdTime time);

// Checks the three bytes as ghostLapHundredths does.
void checkGhostLapTime(HallBcdTime time);

}  // namespace tvn::runtime
