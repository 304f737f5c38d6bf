#pragma once

#include <cstdint>
#include <span>

#include "records/ghost_sample.h"

// The checks that every stored ghost (personal-best ghost, Enhanced recording, Hall ghost)
// keeps on its samples and bridge records; each format throws its own message when one fails.
namespace tvn::runtime {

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

// A bridge segment of the bridge track.
constexpr bool isGhostBridgeSegment(std::uint32_t segment) {
    return segment >= 51 && segment <= 55;
}

}  // namespace tvn::runtime
