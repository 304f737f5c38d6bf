#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/near/near_draw_command.h"
#include "render/near/near_track_geometry_state.h"

namespace tvn {

// Everything the renderer paints of the track for one presentation frame, in painting order,
// with the fill totals of its stages and the state the scene keeps for the next capture.
struct TrackDrawList {
    std::vector<NearTrackDrawCommand> commands;  // far track first, then the near track
    // 1: the segment is drawn by these commands, so the renderer's own road mesh leaves it out.
    std::array<std::uint8_t, 100> segmentFlags{};
    std::uint16_t entryCount = 0;
    std::uint16_t opponentQueueOffset = 0xFFFF;
    std::uint8_t nextSegment = 0;
    std::uint8_t horizonFlag = 0;  // bit 7 raises the sky line
    NearTrackGeometryState state;
    std::uint16_t nearFillTotal = 0;
    // Unsigned: the far total of a widened view (budget up to 60,000) does not fit 15 bits.
    std::uint16_t farFillTotal = 0;
    std::uint16_t horizonFillTotal = 0;
    std::uint16_t fillTotal = 0;
    // -1 once the opponent was inserted or when there is none. Wider than the original's word:
    // a widened queue's offsets pass 32,767.
    std::int32_t pendingOpponentOffset = -1;
    std::uint8_t horizonFlagCopy = 0;
    std::uint8_t opponentPassRan = 0;
    std::uint8_t opponentDrawn = 0;
    // Widened views only (0 in the original view and without a car drawn): the inverse depth of
    // the car's nearest ground corner. A later filled command covers the car's pixels only where
    // its depth quads lie nearer than that, since the straight far edge of a wide road piece can
    // reach up over a car that stands beyond it.
    double opponentDepth = 0.0;

    friend bool operator==(const TrackDrawList&, const TrackDrawList&) = default;
};

}  // namespace tvn
