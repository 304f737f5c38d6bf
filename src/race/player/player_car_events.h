#pragma once

#include <cstdint>
#include <vector>

#include "race/player/player_car_state.h"

namespace tvn::motion {

// Sound cues the car's events report, in the order they are queued.
inline constexpr std::uint8_t kCollisionCue = 2;
inline constexpr std::uint8_t kHardLandingCue = 3;

// The crash sequence driven by the crash counter (b 0x1BBDF), then the collision and hard-landing
// cues. `peak` and `hardLandings` are this tick's suspension results (w 0x1BC3A, b 0x1BB7D).
// Returns the cues of the tick, at most collision then hard landing.
std::vector<std::uint8_t> stepCarEvents(const PlayerStepInput& input, std::uint16_t peak,
                                        std::uint8_t hardLandings, PlayerInputBlock& state);

}  // namespace tvn::motion
