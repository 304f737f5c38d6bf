#pragma once

#include <cstdint>

namespace tvn {

// Race logic runs in fixed ticks of 0.12 seconds.
inline constexpr double kLiveTickSeconds = 0.12;
// At most this much of one host frame counts (eight ticks); time beyond it is dropped.
inline constexpr double kLiveElapsedCapSeconds = 0.96;

// Cuts a host frame's elapsed seconds into whole ticks, carrying the remainder. Fails with
// std::invalid_argument, leaving the remainder unchanged, when the time is not finite or
// negative (-0.0 is accepted).
std::uint32_t quantiseLiveElapsedTime(double& remainder, double elapsedSeconds);

}  // namespace tvn
