#pragma once

#include <cstdint>
#include <optional>

#include "game_files/native_checkpoint.h"
#include "records/enhanced/enhanced_best.h"
#include "records/enhanced/enhanced_submission.h"
#include "records/enhanced/ranked_enhanced_time.h"
#include "records/hall/enhanced_hall_of_fame.h"

// The Enhanced track records of the race in progress: the Hall's best lap and best race on the
// race's boards when the race started, and the driver times of the race that beat them (and
// then each other), which the Enhanced records page shows after the race and a saved game keeps.
namespace tvn {

struct EnhancedRecordsContext {
    // A Hall table was read at race start; without one nothing is noted.
    bool present = false;
    std::optional<runtime::EnhancedRecordNotice> bestLap;
    std::optional<runtime::EnhancedRecordNotice> bestRace;
    // The milliseconds a time must beat to be noted.
    std::optional<std::uint64_t> hallBestLap;
    std::optional<std::uint64_t> hallBestRace;

    bool holdsRecord() const { return bestLap.has_value() || bestRace.has_value(); }
};

// The two lines the cockpit clock races against.
struct EnhancedRaceTargets {
    std::optional<runtime::RankedEnhancedTime> lap;
    std::optional<runtime::RankedEnhancedTime> race;
};

// The race start's targets: the lap target is the race's personal best unless the Hall's best
// lap is faster in whole milliseconds (a tie keeps the best); the race target is the Hall's best
// race. With a table the context becomes present with the Hall's two thresholds; `context` is
// cleared first either way.
EnhancedRaceTargets startEnhancedTrackRecords(EnhancedRecordsContext& context,
                                              const runtime::EnhancedBest* personalBest,
                                              const runtime::EnhancedHallOfFame* table,
                                              std::uint32_t track, bool superLeague);

// A submission of the race becomes the record of its slot (race or lap) when the context is
// present, its time is rankable and its milliseconds are below the slot's threshold (or the slot
// has none); it is then the new threshold.
void noteEnhancedTrackRecord(EnhancedRecordsContext& context,
                             const runtime::EnhancedSubmission& submission);

}  // namespace tvn
