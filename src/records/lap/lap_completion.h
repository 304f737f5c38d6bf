#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "records/enhanced/enhanced_lap_result.h"
#include "records/enhanced/enhanced_recording.h"
#include "records/hall/hall_bcd_time.h"
#include "records/lap/recorded_lap.h"

namespace tvn::runtime {

// What the lap recorder hands on after every crossing that closed a lap; the Hall capture
// builds its submissions from it.
struct LapCompletion {
    std::uint8_t crossingCount = 0;
    HallBcdTime lapTime;
    std::optional<RecordedLap> lap;  // absent when no lap was in progress
    std::optional<EnhancedLapTimes> enhanced;
    std::shared_ptr<const EnhancedRecording> recording;  // absent when none was made
};

}  // namespace tvn::runtime
