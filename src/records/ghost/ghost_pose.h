#pragma once

#include <cstdint>

namespace tvn::runtime {

// A ghost's pose as sampled from its lap (interpolated between two ticks): the world position
// as 16.16 fixed point, the angles and the fade word.
struct SampledGhostPose {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::uint16_t pitch = 0;
    std::uint16_t yaw = 0;
    std::uint16_t roll = 0;
    std::uint16_t fadeWord = 0;

    friend bool operator==(const SampledGhostPose&, const SampledGhostPose&) = default;
};

// The pose the ghost car is drawn in.
struct GhostPose {
    double x = 0;  // render units: world units / 65,536
    double y = 0;
    double z = 0;
    std::uint16_t pitch = 0;
    std::uint16_t yaw = 0;
    std::uint16_t roll = 0;
    double heightOffset = 0;  // 0..16.74609375, from the fade word

    friend bool operator==(const GhostPose&, const GhostPose&) = default;
};

// The height offset is 0 for a fade word of 0x8000 or more, else min(w, 4607) / 256 - 1.25,
// never below 0.
GhostPose ghostPoseFromSample(const SampledGhostPose& sample);

}  // namespace tvn::runtime
