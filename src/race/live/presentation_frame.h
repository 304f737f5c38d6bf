#pragma once

#include <cstdint>

#include "audio/audio_tick_event.h"
#include "race/rules/logic_tick.h"
#include "records/enhanced_clock.h"

namespace tvn {

// One tick as the picture and the sound see it. It holds what the tick pipeline and the audio
// need; the picture's own material joins it with the frame capture.
struct PresentationFrame {
    AudioTickEvent audio;              // the tick's writes and engine values
    std::uint32_t tick = 0;            // the scene's tick count before this tick
    std::uint32_t controls = 0;        // the control mask the tick ran with
    std::uint32_t restarts = 0;        // restart count after the tick
    std::uint32_t outerAction = 0;     // outer action after the tick
    std::int64_t timeMicros = 0;       // tick x 120,000
    runtime::EnhancedClockCopy clock;  // the tick's start state and changes

    friend bool operator==(const PresentationFrame&, const PresentationFrame&) = default;
};

// Two frames may be blended only within one restart and while the race runs.
constexpr bool canInterpolatePresentationFrames(const PresentationFrame& older,
                                                const PresentationFrame& newer) {
    return older.restarts == newer.restarts && older.outerAction == 0 && newer.outerAction == 0;
}

}  // namespace tvn
