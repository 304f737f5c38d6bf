#pragma once

#include <cstdint>

#include "records/enhanced/enhanced_timing_snapshot.h"
#include "records/enhanced/ranked_enhanced_time.h"
#include "records/hall/hall_bcd_time.h"

namespace tvn::runtime {

// The Enhanced times of one timed lap event: the lap between two crossings and, after the third
// unbroken lap of a competition race, the race.
struct EnhancedLapTimes {
    EnhancedTimingSnapshot start;  // the crossing that began the lap
    EnhancedTimingSnapshot end;    // this crossing
    RankedEnhancedTime lap;
    HallBcdTime raceTime;  // the player's race clock; meaningful only when raceValid
    RankedEnhancedTime race;
    bool raceValid = false;

    friend bool operator==(const EnhancedLapTimes&, const EnhancedLapTimes&) = default;
};

// What the lap crossing observer yields for a timed lap.
struct EnhancedLapResult {
    std::uint8_t crossingCount = 0;  // lap n ends at crossing n + 1
    HallBcdTime lapTime;             // as the race timing step reported it
    EnhancedLapTimes times;

    friend bool operator==(const EnhancedLapResult&, const EnhancedLapResult&) = default;
};

}  // namespace tvn::runtime
