#pragma once

#include <cstdint>

namespace tvn::runtime {

// What the lap crossing observer sees of the player's car once per tick.
struct TimingObservation {
    // (ticks completed before this one + 1 when the restart counter changed in it) x 120,000.
    std::int64_t frameTime = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;
    std::uint32_t segment = 0;
    std::uint32_t progress = 0;        // along the segment
    std::uint32_t restartCounter = 0;  // the scene's count of restarts
    std::uint32_t offTrack = 0;        // bit 6: the car is off the road
    std::uint32_t driverSlot = 0;      // the player's timing record, 0..11
    bool progressValid = false;        // track progress was computed this tick
    bool restartedThisTick = false;

    friend bool operator==(const TimingObservation&, const TimingObservation&) = default;
};

}  // namespace tvn::runtime
