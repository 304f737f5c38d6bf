#pragma once

#include <cstdint>

namespace tvn {

// The race logic runs in fixed ticks of 0.12 seconds; every time stamp of the race, its
// recordings and its ghosts counts in these.
inline constexpr std::int64_t kTickMicroseconds = 120'000;

}  // namespace tvn
