#pragma once

#include <cstdint>

namespace tvn {

// Bilinear height between four corner heights h0..h3 at fractions fx, fy (0..255), in 8.8
// form. A negative difference rounds towards zero, as on the original.
std::int32_t interpolateCornerHeights(std::int16_t h0, std::int16_t h1, std::int16_t h2,
                                      std::int16_t h3, std::uint8_t fx, std::uint8_t fy);

// The per-sample contact record the filter keeps between steps.
struct WheelContactFilterState {
    std::uint32_t storedHeight = 0;  // H, the sample's smoothed height
    std::uint32_t rawHeight = 0;     // the shared raw height
    std::uint8_t flags = 0;          // bit 7: the sample lay outside the road
    std::uint8_t kerbByte = 0;       // k
    std::uint8_t sideByte = 0;       // n
};

// Filters one contact height `height` (32-bit) given the lateral word, the reversed flag, the
// speed byte and the pitch byte, updating the contact record.
void filterWheelContactHeight(std::uint32_t height, std::uint16_t lateralWord,
                              std::uint8_t reversedFlag, std::uint8_t speedByte,
                              std::uint8_t pitchByte, WheelContactFilterState& contact);

}  // namespace tvn
