#pragma once

#include <cstdint>

namespace tvn::runtime {

// The identity every Enhanced record carries: records of another identity are of another kind
// and never mixed with this program's.
struct EnhancedCompatibility {
    std::uint64_t contentId = 0;  // the track identity
    std::uint32_t rulesId = 0;
    std::uint32_t timingMethod = 1;  // 1: microseconds, 260,000 per restart

    // Content or rules identity 0: std::invalid_argument "Invalid Enhanced record"; a timing
    // method other than 1: UnsupportedEnhancedRecords "Unsupported Enhanced timing method".
    void validate() const;

    friend bool operator==(const EnhancedCompatibility&, const EnhancedCompatibility&) = default;
};

inline constexpr std::uint32_t kEnhancedTimingMethod = 1;

}  // namespace tvn::runtime
