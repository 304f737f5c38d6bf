#pragma once

#include <cstdint>
#include <memory>

#include "records/enhanced/enhanced_compatibility.h"
#include "records/enhanced/enhanced_recording.h"
#include "records/hall/hall_board_key.h"
#include "records/lap/recorded_lap.h"

namespace tvn::runtime {

// A Hall entry's ghost pinned as the rival of a Practice race, as the lap recorder races it:
// the entry's board, the identities it was recorded under and its lap. The Hall's own pinned
// record stays alive through `lap`, which may alias into it.
struct PinnedGhostTarget {
    HallBoardKey board;  // a lap board
    std::uint64_t contentId = 0;
    std::uint32_t rulesId = 0;
    std::shared_ptr<const RecordedLap> lap;
};

// The same for an Enhanced Hall entry and its recording.
struct PinnedEnhancedTarget {
    HallBoardKey board;
    EnhancedCompatibility compatibility;
    std::shared_ptr<const EnhancedRecording> recording;
};

}  // namespace tvn::runtime
