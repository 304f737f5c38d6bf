#pragma once

#include <cstdint>

namespace tvn::state::replay {

// The fixed points of a tick at which the scene's followers (recording, cockpit panel) look at
// the race.
enum class ReplayPresentationStage : std::uint8_t {
    boostUsed = 0,      // the control input used a unit of boost fuel
    raceTiming = 1,     // after the race timing routine, with its effects
    bridge = 2,         // after the moving bridge
    timing = 3,         // after the race timing step
    wheelBounce = 4,    // after the wheel bounce routine
    finish = 5,         // on the finish path while the race is not yet complete
    frameBoundary = 6,  // at every frame boundary, before its own work
};

}  // namespace tvn::state::replay
