#pragma once

#include <cstdint>

#include "race/rules/logic_tick.h"

namespace tvn {

// The race logic tick in seconds.
inline constexpr double kLiveTickSeconds = kTickMicroseconds / 1'000'000.0;
// At most this much of one host frame counts (eight ticks); time beyond it is dropped.
inline constexpr double kLiveElapsedCapSeconds = 0.96;

// Cuts a host frame's elapsed seconds into whole ticks, carrying the remainder. Fails with
// std::invalid_argument, leaving the remainder unchanged, when the time is not finite or
// negative (-0.0 is accepted).
std::uint32_t quantiseLiveElapsedTime(double& remainder, double elapsedSeconds);

}  // namespace tvn
