#pragma once

#include <cstdint>

namespace tvn::runtime {

// The Enhanced timing state at one line crossing (or at the latest frame), as the lap-crossing
// observer makes it.
struct EnhancedTimingSnapshot {
    std::int64_t frameTime = 0;      // microseconds, the frame time of the observation
    std::int64_t crossingTime = 0;   // microseconds since the race clock's start, interpolated
    std::uint64_t restartCount = 0;  // restarts counted since the current epoch began
    std::uint64_t restartEpoch = 0;  // raised whenever the game's own restart counter falls back
    std::uint32_t driverSlot = 0;    // the player's timing record, 0..11
    std::uint32_t status = 0;        // 0 when the crossing was interpolated (usable)
    friend bool operator==(const EnhancedTimingSnapshot&, const EnhancedTimingSnapshot&) = default;
};

}  // namespace tvn::runtime
