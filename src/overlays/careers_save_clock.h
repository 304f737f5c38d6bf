#pragma once

#include <cstdint>

namespace tvn::runtime {

// The saved times of careers: milliseconds since 1970 that strictly increase, even when the
// system clock stands still or is set back, so that the newest career always sorts first.
// The session owns one; it starts at 0.
class CareersSaveClock {
public:
    // The larger of `systemMilliseconds` and the previous stamp plus 1.
    std::uint64_t stamp(std::uint64_t systemMilliseconds);
    // stamp() with the system time now.
    std::uint64_t stamp();

private:
    std::uint64_t last_ = 0;
};

}  // namespace tvn::runtime
