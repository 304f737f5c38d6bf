#pragma once

#include <cstdint>
#include <vector>

#include "records/ghost/ghost_sample.h"
#include "records/hall/hall_bcd_time.h"
#include "records/lap/lap_crossing_record.h"

namespace tvn::runtime {

// A lap as the lap recorder records it, from one crossing of the line to the next.
struct RecordedLap {
    HallBcdTime lapTime;       // the game's BCD clock
    std::int64_t elapsed = 0;  // end crossing time - start crossing time
    LapCrossingRecord start;
    LapCrossingRecord end;
    std::vector<GhostSample> samples;
    std::vector<GhostBridgeRecord> bridgeRecords;

    friend bool operator==(const RecordedLap&, const RecordedLap&) = default;
};

}  // namespace tvn::runtime
