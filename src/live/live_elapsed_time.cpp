#include "live/live_elapsed_time.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tvn {

std::uint32_t quantiseLiveElapsedTime(double& remainder, double elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds < 0.0) {
        throw std::invalid_argument("Live elapsed time must be finite and nonnegative");
    }
    const double available = std::min(kLiveElapsedCapSeconds, elapsedSeconds) + remainder;
    // The guard keeps an exact multiple of the tick from losing a tick to rounding.
    const auto ticks =
        static_cast<std::uint32_t>(std::floor((available + 1e-12) / kLiveTickSeconds));
    remainder = std::max(0.0, available - ticks * kLiveTickSeconds);
    return ticks;
}

}  // namespace tvn
