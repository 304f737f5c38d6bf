#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace tvn::runtime {

// What the save store reads of an "SEPB" Enhanced best file: the compatibility it was recorded
// under (content identity, rules identity, timing method) and the total of its ranked time in
// microseconds. Only the total decides which of two bests is better.
struct EnhancedBestRanking {
    std::uint64_t contentId = 0;
    std::uint32_t rulesId = 0;
    std::uint32_t timingMethod = 0;
    std::int64_t totalMicroseconds = 0;

    bool sameCompatibility(const EnhancedBestRanking& other) const {
        return contentId == other.contentId && rulesId == other.rulesId &&
               timingMethod == other.timingMethod;
    }
};

// Reads an Enhanced best payload; throws what the file's reader throws for a payload it refuses.
using EnhancedBestRanker = std::function<EnhancedBestRanking(std::span<const std::uint8_t>)>;

// Whole milliseconds of a total: 500 microseconds and more round up. Better always means a
// strictly smaller rounded value, so microseconds below the rounding never make a best better.
constexpr std::int64_t roundedEnhancedMilliseconds(std::int64_t totalMicroseconds) {
    return totalMicroseconds / 1000 + (totalMicroseconds % 1000 >= 500 ? 1 : 0);
}

}  // namespace tvn::runtime
