#pragma once

#include <cstdint>

#include "live/presentation_frame.h"

namespace tvn {

class LiveSession;
struct NativeRaceScene;

// The first half of a tick's frame, taken after the progress and opponent step: the camera and
// its observer, the near-track inputs and the painted draw list (which advances the scene's
// near geometry state), the opponent and, on the moving-bridge track, that tick's own track.
// A failure leaves the scene's geometry state as it was.
PresentationFrame capturePresentationFrame(const LiveSession& session, NativeRaceScene& scene,
                                           std::uint32_t tick, std::uint32_t controls);

// The second half, taken once the tick's outer action is settled: restarts and outer action,
// the cockpit's objects and animation state, the panel rows, the clock, the particles, the
// race message and the audio of the tick.
void captureFrameExtras(const LiveSession& session, const NativeRaceScene& scene,
                        PresentationFrame& frame);

}  // namespace tvn
