#pragma once

#include <array>
#include <cstdint>

#include "race/track/observer_transform.h"

namespace tvn {

// One software object's placement in a frame: its position on the screen, its width (which
// tells two frames' placements of one object apart) and its height.
struct PoseObjectPlacement {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;

    friend bool operator==(const PoseObjectPlacement&, const PoseObjectPlacement&) = default;
};

inline constexpr std::size_t kPoseObjectPlacements = 52;

// The part of a presentation frame that is blended between two ticks: the camera (the car)
// with its observer transform, the software objects and the speed word.
struct PresentationPose {
    std::uint32_t cameraX = 0;  // b.e. longs 0x1BCD8, 0x1BCDC, 0x1BCE0
    std::uint32_t cameraY = 0;
    std::uint32_t cameraZ = 0;
    std::uint16_t pitch = 0;  // b.e. words 0x1BCE4, 0x1BCE6, 0x1BCE8
    std::uint16_t yaw = 0;
    std::uint16_t roll = 0;
    std::uint16_t cameraHeight = 0;  // b.e. word 0x1BD38, the fade word of a ghost sample
    ObserverTransform observer;
    std::array<PoseObjectPlacement, kPoseObjectPlacements> objects{};
    std::uint16_t speed = 0;  // b.e. word 0x1BD30

    friend bool operator==(const PresentationPose&, const PresentationPose&) = default;
};

}  // namespace tvn
