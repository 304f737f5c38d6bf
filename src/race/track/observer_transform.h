#pragma once

#include <cstdint>

namespace tvn {

// The observer of a presentation frame, built from the frame's camera words: world position,
// the heading's quadrant and the angle terms the renderers project with.
struct ObserverTransform {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;
    std::uint16_t quadrant = 0;  // (yaw + 0x2000) & 0xC000
    std::int16_t eyeHeight = 0;
    std::int16_t yawInQuadrant = 0;  // ((yaw - 0x2000) & 0x3FFE) - 0x2000
    std::int16_t pitchOffset = 0;    // -pitch
    std::int16_t rollSine = 0;
    std::int16_t rollCosine = 0;
    std::int16_t yawSine = 0;
    std::int16_t yawCosine = 0;
    std::uint32_t quadrantX = 0;  // quadrant-rotated x >> 12
    std::uint32_t quadrantZ = 0;

    friend bool operator==(const ObserverTransform&, const ObserverTransform&) = default;
};

}  // namespace tvn
