/*
 * Measures the gap between opponent and player in wrapping 16-bit arithmetic, and derives from it
 * the shorter way round the closed track and which car leads.
 */
#include "race/opponent/opponent_distance_steps.h"

#include <algorithm>
#include <stdexcept>

#include "common/wrap.h"

namespace tvn {

PlayerDistance measurePlayerDistance(const TrackDistanceTable& table,
                                     std::uint16_t opponentProgress, std::uint16_t playerProgress,
                                     std::uint8_t opponentSegment, std::uint8_t playerSegment) {
    const auto& start = table.segmentStartDistance;
    if (opponentSegment >= start.size() || playerSegment >= start.size()) {
        throw std::invalid_argument("Player distance segment index outside recovered domain");
    }
    // The difference wraps before its sign is taken: progress 0x0010 against 0x0020 gives -16,
    // which shifts to -2.
    const std::int32_t within = asSigned16(wrap16(opponentProgress - playerProgress)) >> 3;
    const std::uint16_t b = wrap16(within + start[opponentSegment] - start[playerSegment]);
    const std::int32_t signedB = asSigned16(b);
    const std::uint16_t c = wrap16(signedB < 0 ? -signedB : signedB);
    // On a track of 1000 a gap of 900 leaves 100 the other way round: the shorter distance is 100
    // and the lead byte 0x03 becomes 0x83. A tie leaves the lead byte alone.
    const std::uint16_t a = wrap16(table.trackLength - c);

    PlayerDistance result;
    result.signedDistance = b;
    result.shorterDistance = std::min(a, c);
    result.leadByte = static_cast<std::uint8_t>(b >> 8);
    // The shorter way round passes the start line: the other car leads.
    if (a < c) {
        result.leadByte ^= 0x80;
    }
    return result;
}

}  // namespace tvn
