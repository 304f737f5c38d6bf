#pragma once

#include <cstdint>

#include "race/player/restart_car_state.h"
#include "race/track/track_records.h"

namespace tvn {

// The respawn search of the restart reset: from segment `segment` backwards, the first segment
// on which a restart is allowed; the car is set high above the centre of its start cell with
// its motion cleared. Fails with "Restart requires a loaded track and valid segment" and "No
// restartable segment in loaded track" (both std::invalid_argument).
void restartAtSegment(const RestartTrackData& track, std::uint8_t segment, RestartCarState& car);

}  // namespace tvn
