#pragma once

#include <cstdint>

namespace tvn::runtime {

// The moment a lap starts or ends.
struct LapCrossingRecord {
    std::int64_t frameTime = 0;           // the tick in which the line was crossed
    std::int64_t crossingTime = 0;        // interpolated inside the tick when possible
    std::uint16_t subTickProgress = 0;    // the car's progress (low 16 bits) in that tick
    std::uint8_t hundredthsEstimate = 0;  // 0..12
    bool interpolated = false;
    bool restarted = false;  // the car was restarted in that tick

    friend bool operator==(const LapCrossingRecord&, const LapCrossingRecord&) = default;
};

// The part of a tick's 13 hundredths that lay before the crossing, from the car's progress on
// the start segment: ((p XOR 0xFF) x 13) / 256 for p below 256, else 0.
constexpr std::uint8_t crossingHundredthsEstimate(std::uint32_t progress) {
    return progress < 256 ? static_cast<std::uint8_t>(((progress ^ 0xFFu) * 13u) / 256u) : 0;
}

}  // namespace tvn::runtime
