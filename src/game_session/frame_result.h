#pragma once

#include <cstdint>
#include <vector>

#include "audio/audio_tick_event.h"

namespace tvn {

// What one session tick hands back to the shell.
struct FrameResult {
    std::uint8_t raceStarted = 0;  // a race's fade-in finished in this frame
    std::uint8_t raceEnded = 0;    // a race was left in this frame
    std::uint32_t routeUnavailable = 0;
    std::vector<AudioTickEvent> events;  // one per race tick of the frame, in order

    friend bool operator==(const FrameResult&, const FrameResult&) = default;
};

}  // namespace tvn
