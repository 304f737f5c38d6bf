/*
 * Computes an Enhanced lap time from two crossing snapshots, checks it and formats it. Problems
 * between the snapshots are reported in the status, while validation and formatting throw.
 * Crossings at 1,000,000 and 61,250,600 with two restarts between them give 60,250,600 + 520,000 =
 * 60,770,600, which ranks as 60,771 ms and prints as 1:00.771.
 */
#include "records/enhanced/ranked_enhanced_time.h"

#include <limits>
#include <stdexcept>

namespace tvn::runtime {

namespace {

constexpr std::int64_t kMaxMicroseconds = std::numeric_limits<std::int64_t>::max();
constexpr std::uint32_t kMaxDriverSlot = 11;

std::int64_t penaltyOf(std::uint64_t restartCount) {
    // Only called with counts up to kMaxEnhancedRestartCount, whose penalty fits.
    return static_cast<std::int64_t>(restartCount) * kRestartPenaltyMicroseconds;
}

}  // namespace

bool isRankable(const RankedEnhancedTime& time) {
    return time.valid && time.status == kEnhancedTimeUsable;
}

// The remainder is rounded separately because adding 500 to a total near the 64-bit limit would
// overflow.
std::int64_t rankedEnhancedMilliseconds(const RankedEnhancedTime& time) {
    return time.total / 1000 + (time.total % 1000 >= 500 ? 1 : 0);
}

RankedEnhancedTime rankedEnhancedTimeBetween(const EnhancedTimingSnapshot& start,
                                             const EnhancedTimingSnapshot& end) {
    RankedEnhancedTime time;
    time.status = start.status != 0 ? start.status : end.status;
    // There is no return here: the arithmetic goes on, so the time can end up valid with a status
    // that bars it from ranking. A later failure replaces this status.
    if (start.driverSlot > kMaxDriverSlot || start.driverSlot != end.driverSlot) {
        time.status = kEnhancedTimeDriverSlot;
    }
    if (start.crossingTime < 0 || end.crossingTime <= start.crossingTime) {
        time.status = kEnhancedTimeCrossingOrder;
        return time;
    }
    time.elapsed = end.crossingTime - start.crossingTime;
    // Counts from different epochs can't be compared, and the unsigned subtraction below would
    // wrap if the count had gone down.
    if (start.restartEpoch != end.restartEpoch || end.restartCount < start.restartCount) {
        time.status = kEnhancedTimeRestarts;
        return time;
    }
    time.restartCount = end.restartCount - start.restartCount;
    // Checked before the multiplication in penaltyOf, which could overflow for a larger count.
    if (time.restartCount > kMaxEnhancedRestartCount) {
        time.status = kEnhancedTimeOverflow;
        return time;
    }
    time.restartPenalty = penaltyOf(time.restartCount);
    // Compared by subtraction, since overflow in the signed sum itself would be undefined
    // behaviour.
    if (time.elapsed > kMaxMicroseconds - time.restartPenalty) {
        time.status = kEnhancedTimeOverflow;
        return time;
    }
    time.total = time.elapsed + time.restartPenalty;
    time.valid = true;  // the status stays the snapshots' own
    return time;
}

void validateRankedEnhancedTime(const RankedEnhancedTime& time) {
    // Ordered so that no check can overflow: the count bounds the penalty before it is used.
    if (time.clockId != 1 || !time.valid || time.status != kEnhancedTimeUsable ||
        time.elapsed <= 0 || time.restartCount > kMaxEnhancedRestartCount ||
        time.restartPenalty != penaltyOf(time.restartCount) ||
        time.elapsed > kMaxMicroseconds - time.restartPenalty ||
        time.total != time.elapsed + time.restartPenalty) {
        throw std::invalid_argument("Invalid ranked Enhanced time");
    }
}

// Digits are written one at a time to keep leading zeros: 5,007 becomes 0:05.007.
std::string formatEnhancedTime(std::int64_t milliseconds) {
    if (milliseconds < 0) {
        throw std::invalid_argument("Invalid Enhanced record");
    }
    std::string text = std::to_string(milliseconds / 60'000);
    text += ':';
    const std::int64_t seconds = milliseconds / 1000 % 60;
    text += static_cast<char>('0' + seconds / 10);
    text += static_cast<char>('0' + seconds % 10);
    text += '.';
    const std::int64_t fraction = milliseconds % 1000;
    text += static_cast<char>('0' + fraction / 100);
    text += static_cast<char>('0' + fraction / 10 % 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

std::string formatRankedEnhancedTime(const RankedEnhancedTime& time) {
    validateRankedEnhancedTime(time);
    return formatEnhancedTime(rankedEnhancedMilliseconds(time));
}

}  // namespace tvn::runtime
