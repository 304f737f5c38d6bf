#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "records/enhanced/enhanced_lap_result.h"
#include "records/enhanced/enhanced_timing_snapshot.h"
#include "records/enhanced/ranked_enhanced_time.h"
#include "records/ghost/ghost_sample.h"
#include "records/lap/recorded_lap.h"

namespace tvn::runtime {

// The Enhanced form of a lap: its time and crossings and the ghost counted from the Enhanced
// start crossing. Shared and immutable once made.
struct EnhancedRecording {
    RankedEnhancedTime time;
    EnhancedTimingSnapshot start;
    EnhancedTimingSnapshot end;
    std::vector<GhostSample> samples;  // times relative to the start snapshot's crossing time
    std::vector<GhostBridgeRecord> bridgeRecords;
    std::vector<std::int64_t> restartTimes;  // one per restart counted in the time

    friend bool operator==(const EnhancedRecording&, const EnhancedRecording&) = default;
};

inline constexpr std::uint64_t kMaxEnhancedRecordingRestarts = 65'536;

// The recording of a recorded lap under its Enhanced times on `track`, or none when the lap
// time is not rankable, counts more than 65,536 restarts, or fails validateEnhancedRecording.
std::shared_ptr<const EnhancedRecording> makeEnhancedRecording(const RecordedLap& lap,
                                                               const EnhancedLapTimes& enhanced,
                                                               std::uint32_t track);

// Every invariant of a recording on `track`; each failure is std::invalid_argument "Invalid
// Enhanced record" (an invalid time fails with "Invalid ranked Enhanced time").
void validateEnhancedRecording(const EnhancedRecording& recording, std::uint32_t track);

}  // namespace tvn::runtime
