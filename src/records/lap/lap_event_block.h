#pragma once

#include <cstdint>

#include "records/hall/hall_bcd_time.h"

namespace tvn::runtime {

// The player's lap fields of one race timing step. In a tick without a crossing only `crossing`
// means anything.
struct LapEventBlock {
    std::uint8_t crossingCount = 0;  // the race's first crossing is 1
    HallBcdTime lapTime;             // set when the count is not 1
    bool timed = false;              // the crossing closed a timed lap
    bool crossing = false;           // the player crossed the line in this tick
};

// The player's race clock (race total of the driver slot) at a lap event; invalid for a driver
// slot of 12 or more.
struct RaceClockReading {
    HallBcdTime time;
    bool valid = false;
};

}  // namespace tvn::runtime
