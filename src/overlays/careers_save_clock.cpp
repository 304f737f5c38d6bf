/*
 * Issues save times that rise with every call, whatever the system clock reads.
 */
#include "overlays/careers_save_clock.h"

#include <algorithm>
#include <chrono>

namespace tvn::runtime {

std::uint64_t CareersSaveClock::stamp(std::uint64_t systemMilliseconds) {
    last_ = std::max(systemMilliseconds, last_ + 1);
    return last_;
}

std::uint64_t CareersSaveClock::stamp() {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // A clock before 1970 counts negative, which would turn into a huge unsigned stamp.
    return stamp(static_cast<std::uint64_t>(std::max<std::int64_t>(now.count(), 0)));
}

}  // namespace tvn::runtime
