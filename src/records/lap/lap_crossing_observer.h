#pragma once

#include <cstdint>
#include <optional>

#include "records/enhanced/enhanced_lap_result.h"
#include "records/enhanced/enhanced_timing_snapshot.h"
#include "records/lap/lap_event_block.h"
#include "records/lap/lap_line_context.h"
#include "records/lap/timing_observation.h"

namespace tvn::runtime {

// Statuses of a crossing snapshot that could not be interpolated.
inline constexpr std::uint32_t kCrossingLineUnusable = 2;
inline constexpr std::uint32_t kCrossingNoPreviousFrame = 3;
inline constexpr std::uint32_t kCrossingNoProgress = 4;  // progress invalid or off the road
inline constexpr std::uint32_t kCrossingRestart = 5;
inline constexpr std::uint32_t kCrossingFrameSpacing = 6;
inline constexpr std::uint32_t kCrossingSegments = 7;
inline constexpr std::uint32_t kCrossingOutsideGrid = 8;
inline constexpr std::uint32_t kCrossingNotForwards = 9;
inline constexpr std::uint32_t kCrossingOutsideCell = 10;
inline constexpr std::uint32_t kCrossingDriverSlot = 11;

struct LineCrossingOffset {
    std::uint32_t status = 0;
    std::int64_t offset = 0;  // microseconds after the previous frame; 0 unless status 0
};

// When inside the tick from `previous` to `current` the car passed the line: the tick's
// 120,000 microseconds times the part of the forward move before the line, rounded to the
// nearest microsecond (halves up). The first failing check decides the status.
LineCrossingOffset lineCrossingOffset(const LapLineContext& line,
                                      const std::optional<TimingObservation>& previous,
                                      const TimingObservation& current);

// The race scene's Enhanced timing: once per tick it records the car and the restarts, and at
// each lap event of the race timing step it places the crossing inside its tick and times the
// lap between two crossings and, in a competition race, three unbroken laps as the race. It
// never throws: a crossing that cannot be placed shows in its snapshot's status.
class LapCrossingObserver {
public:
    LapCrossingObserver(const LapLineContext& line, bool competitionRace,
                        std::uint32_t initialRestartCounter);

    void observeFrame(const TimingObservation& observation);
    EnhancedTimingSnapshot currentTiming() const;
    std::optional<EnhancedLapResult> onLapEvent(const LapEventBlock& block,
                                                const RaceClockReading& raceClock);

    const std::optional<EnhancedTimingSnapshot>& lastCrossing() const { return lastCrossing_; }
    const std::optional<EnhancedTimingSnapshot>& raceStart() const { return raceStart_; }
    const LapLineContext& line() const { return line_; }
    bool competitionRace() const { return competitionRace_; }
    bool disabled() const { return disabled_; }

    // At quit or finish: later frames and lap events are ignored; currentTiming still answers.
    void disable();

private:
    LapLineContext line_;
    bool competitionRace_ = false;
    bool disabled_ = false;
    std::uint32_t lastRestartCounter_ = 0;
    std::uint64_t restartCount_ = 0;
    std::uint64_t restartEpoch_ = 0;
    std::uint64_t framesObserved_ = 0;
    std::uint64_t lastLapEventFrame_ = 0;
    std::optional<TimingObservation> previous_;
    std::optional<TimingObservation> current_;
    std::optional<EnhancedTimingSnapshot> lastCrossing_;
    std::optional<EnhancedTimingSnapshot> raceStart_;
    std::uint8_t lastCrossingCount_ = 0;
    std::uint32_t raceLaps_ = 0;
    std::uint32_t firstLapStatus_ = 0;
};

}  // namespace tvn::runtime
