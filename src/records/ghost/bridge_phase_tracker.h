#pragma once

#include <cstdint>

namespace tvn::runtime {

// Where a lap on the bridge track stands with the moving bridge, per sample: 0 away from it,
// 1 approaching (segments 49, 50), 2 on it (51..55), 3 just past it until the car settles.
class BridgePhaseTracker {
public:
    // The phase of the next sample; `fadeWordFlag` is the observation's fade-word flag and
    // `restarted` whether the car was restarted since the previous observation.
    std::uint32_t phaseFor(std::uint32_t segment, bool fadeWordFlag, bool restarted);

    void reset() { *this = BridgePhaseTracker{}; }

private:
    bool approached_ = false;
    bool onBridge_ = false;
    std::uint32_t count_ = 0;
};

}  // namespace tvn::runtime
