#pragma once

#include <cstdint>

#include "race/track/track_records.h"

namespace tvn {

struct PlayerDistance {
    std::uint16_t signedDistance = 0;   // w 0x1BC3E: opponent minus player, 1/8 of a progress unit
    std::uint16_t shorterDistance = 0;  // w 0x1BC38: the shorter way round the track
    std::uint8_t leadByte = 0;          // b 0x1BBB8: bit 7 the player leads
};

// Who leads and by how much. Fails with std::invalid_argument "Player distance segment index
// outside recovered domain" for a segment of 100 or more.
PlayerDistance measurePlayerDistance(const TrackDistanceTable& table,
                                     std::uint16_t opponentProgress, std::uint16_t playerProgress,
                                     std::uint8_t opponentSegment, std::uint8_t playerSegment);

}  // namespace tvn
