#pragma once

#include <cstdint>
#include <string>

#include "records/enhanced/enhanced_timing_snapshot.h"

namespace tvn::runtime {

// Enhanced time statuses besides those carried from a snapshot.
constexpr std::uint32_t kEnhancedTimeUsable = 0;
constexpr std::uint32_t kEnhancedTimeNoSnapshot = 3;
constexpr std::uint32_t kEnhancedTimeCrossingOrder = 6;  // start negative or end not later
constexpr std::uint32_t kEnhancedTimeDriverSlot = 11;    // slot above 11 or differing
constexpr std::uint32_t kEnhancedTimeRestarts = 12;      // epoch differs or count went down
constexpr std::uint32_t kEnhancedTimeOverflow = 13;      // the total would not fit

constexpr std::int64_t kRestartPenaltyMicroseconds = 260'000;
// The largest restart count whose penalty fits a signed 64-bit value.
constexpr std::uint64_t kMaxEnhancedRestartCount = 35'474'507'834'056;

// An Enhanced time: microseconds between two line crossings plus 260,000 per restart between
// them. Only a valid time of status 0 is ranked, and ranking compares whole milliseconds.
struct RankedEnhancedTime {
    std::uint32_t clockId = 1;        // the only Enhanced clock
    std::int64_t elapsed = 0;         // start crossing to end crossing
    std::int64_t restartPenalty = 0;  // restart count x 260,000
    std::int64_t total = 0;           // elapsed + penalty, what is ranked
    std::uint64_t restartCount = 0;
    std::uint32_t status = kEnhancedTimeNoSnapshot;
    bool valid = false;  // the arithmetic succeeded
    friend bool operator==(const RankedEnhancedTime&, const RankedEnhancedTime&) = default;
};

bool isRankable(const RankedEnhancedTime& time);

// total / 1000, plus 1 when the remainder is 500 or more (500 microseconds round up).
std::int64_t rankedEnhancedMilliseconds(const RankedEnhancedTime& time);

// The time between two crossings; never throws: a problem shows in the status and in valid.
// A snapshot's own non-zero status is carried (the start's first), so a time can be valid and
// still unrankable.
RankedEnhancedTime rankedEnhancedTimeBetween(const EnhancedTimingSnapshot& start,
                                             const EnhancedTimingSnapshot& end);

// Every invariant of a rankable time, else std::invalid_argument "Invalid ranked Enhanced time".
void validateRankedEnhancedTime(const RankedEnhancedTime& time);

// M:SS.mmm, minutes unlimited and without leading zeros; below 0: std::invalid_argument
// "Invalid Enhanced record".
std::string formatEnhancedTime(std::int64_t milliseconds);

// validateRankedEnhancedTime, then formatEnhancedTime of the ranked milliseconds.
std::string formatRankedEnhancedTime(const RankedEnhancedTime& time);

}  // namespace tvn::runtime
