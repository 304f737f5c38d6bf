#pragma once

#include <cstdint>

#include "race/track/fixed_point_trig.h"
#include "race/track/observer_transform.h"

namespace tvn {

// The camera words of a presentation frame: position longs, the three angles and the camera
// height word (image 0x1BD38).
struct ObserverCameraWords {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;
    std::uint16_t pitch = 0;
    std::uint16_t yaw = 0;
    std::uint16_t roll = 0;
    std::uint16_t cameraHeight = 0;
};

ObserverTransform buildObserverTransform(const ObserverCameraWords& camera,
                                         const QuarterCosineTable& cosineTable);

}  // namespace tvn
