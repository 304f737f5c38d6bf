#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "records/enhanced/enhanced_best.h"
#include "records/enhanced/enhanced_compatibility.h"
#include "records/enhanced/enhanced_recording.h"
#include "records/enhanced/ranked_enhanced_time.h"
#include "records/ghost/ghost_lap.h"
#include "records/lap/recorded_lap.h"

// Small valid records of our own, each check of a test starting from one of them and breaking
// exactly the field it is about.
namespace tvn::test_records {

inline constexpr std::uint64_t kTrackIdentity = 0x0123'4567'89AB'CDEFull;
inline const std::string kOwner = "0123456789abcdef0123456789abcdef";

runtime::EnhancedCompatibility compatibility();

// A rankable time of `total` microseconds without restarts.
runtime::RankedEnhancedTime rankableTime(std::int64_t total);

// A lap of ten samples taken every tick from 50,000 microseconds before its start crossing,
// lasting 1,000,000 microseconds from a start crossing at 950,000 (its tick at 1,000,000).
// `restartedSamples` of the samples (the third, the sixth, ...) are marked restarted. On the
// bridge track every sample refers to one bridge record of segments 51 and 52.
runtime::RecordedLap recordedLap(std::uint32_t track, std::uint32_t restartedSamples = 0);

// The Enhanced times of that lap: start crossing 950,000, end crossing 1,950,000, and
// `restarts` restarts counted between them.
runtime::EnhancedLapTimes enhancedTimes(std::uint64_t restarts = 0);

// recordedLap's samples as a valid recording of enhancedTimes(restarts) (restarts samples
// restarted, each listed as a restart time).
runtime::EnhancedRecording recording(std::uint32_t track, std::uint64_t restarts = 0);

// A valid personal-best ghost of kOwner on `track` in the Normal league, lap time 0:01.00.
runtime::GhostLap ghostLap(std::uint32_t track);

}  // namespace tvn::test_records
