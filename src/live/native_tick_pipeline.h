#pragma once

#include <cstdint>

#include "live/live_session.h"
#include "live/native_race_scene.h"
#include "live/presentation_frame.h"

namespace tvn {

// Runs one 0.12-second tick on the scene and returns its frame. Fails with
// std::invalid_argument "Live controls exceed original digital mask" for a mask of 32 or more
// before anything changes; failures of the steps pass through, leaving the earlier steps'
// changes in the image and the tick count as it was.
PresentationFrame stepNativeFrame(LiveSession& session, NativeRaceScene& scene,
                                  std::uint32_t controls, std::uint8_t quit,
                                  std::int32_t drivingScheme);

}  // namespace tvn
