#pragma once

#include <cstdint>
#include <span>

#include "records/ghost/ghost_sample.h"
#include "records/lap/lap_crossing_record.h"

// The checks that every stored ghost (personal-best ghost, Enhanced recording, Hall ghost)
// keeps on its samples and bridge records; each format throws its own message when one fails.
namespace tvn::runtime {

// The crossings of a lap of `elapsed` microseconds (1 .. 65,536 ticks): neither has a negative
// crossing time, a frame time before its crossing or more than a tick after it, or both the
// interpolated and restarted flags; the end carries the hundredths estimate of its progress and
// the start either none (a lap that began untimed) or its own; and the crossings lie exactly
// `elapsed` apart.
bool ghostLapCrossingsValid(const LapCrossingRecord& start, const LapCrossingRecord& end,
                            std::int64_t elapsed);

// The samples of a lap of `elapsed` microseconds on `track` with `bridgeRecordCount` bridge
// records: the first within one tick before the start, the last within one tick after the end,
// each at most one tick after the one before and never earlier, every segment below 100, every
// phase at most 3, every bridge index 0xFFFF or below the count; on the bridge track every
// sample has a bridge record, elsewhere none and phase 0. The sample count is the caller's.
bool ghostSamplesValid(std::span<const GhostSample> samples, std::size_t bridgeRecordCount,
                       std::int64_t elapsed, std::uint32_t track);

// Bridge records exist on the bridge track and on no other; each holds 1..170 groups of three
// values whose first value's low byte is a bridge segment (51..55).
bool ghostBridgeRecordsValid(std::span<const GhostBridgeRecord> records, std::uint32_t track);

// The whole path of a lap as the personal-best and Hall ghosts carry it: crossings `elapsed`
// apart, 2..65,536 samples and at most 64 bridge records, and samples and bridge records valid
// for `track`. `Lap` has the members start, end, samples and bridgeRecords.
template <class Lap>
bool ghostLapPathValid(const Lap& lap, std::int64_t elapsed, std::uint32_t track) {
    return ghostLapCrossingsValid(lap.start, lap.end, elapsed) && lap.samples.size() >= 2 &&
           lap.samples.size() <= kMaxGhostSamples &&
           lap.bridgeRecords.size() <= kMaxGhostBridgeRecords &&
           ghostSamplesValid(lap.samples, lap.bridgeRecords.size(), elapsed, track) &&
           ghostBridgeRecordsValid(lap.bridgeRecords, track);
}

// A bridge segment of the bridge track.
constexpr bool isGhostBridgeSegment(std::uint32_t segment) {
    return segment >= 51 && segment <= 55;
}

}  // namespace tvn::runtime
