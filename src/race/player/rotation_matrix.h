#pragma once

#include <cstdint>

#include "race/player/car_motion_block.h"
#include "race/track/fixed_point_trig.h"

namespace tvn {

// The car's orientation coefficients from pitch, yaw and roll and the road direction
// (D = yaw - road direction). Coefficients 19, 25, 27, 29, 30 and 32 are not written and keep
// their values.
void buildRotationMatrix(std::uint16_t pitch, std::uint16_t yaw, std::uint16_t roll,
                         std::uint16_t roadDirection, const QuarterCosineTable& table,
                         MotionCoefficients& c);

}  // namespace tvn
