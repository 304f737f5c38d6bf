#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records/enhanced/enhanced_lap_result.h"
#include "records/enhanced/enhanced_timing_snapshot.h"
#include "records/enhanced/ranked_enhanced_time.h"

namespace tvn::runtime {

// One line of the millisecond cockpit clock.
struct EnhancedClockLine {
    std::int64_t time = 0;  // microseconds
    bool valid = false;
    bool approximate = false;  // valid but not rankable, or no time

    friend bool operator==(const EnhancedClockLine&, const EnhancedClockLine&) = default;
};

// What the clock shows, kept whole so a frame can carry a copy of it.
struct EnhancedClockState {
    EnhancedTimingSnapshot lapStart;  // the crossing that started the running lap
    bool lapStartPresent = false;
    EnhancedTimingSnapshot frame{0, 0, 0, 0, 0, kEnhancedTimeNoSnapshot};  // the latest tick
    RankedEnhancedTime lastLap;
    bool lastLapPresent = false;
    RankedEnhancedTime bestLapLine;
    bool bestLapLinePresent = false;
    RankedEnhancedTime bestRaceLine;
    bool bestRaceLinePresent = false;
    RankedEnhancedTime lastRace;
    bool lastRacePresent = false;
    EnhancedClockLine finishLine;  // frozen when the race completed
    bool showLastLap = false;
    bool finished = false;

    friend bool operator==(const EnhancedClockState&, const EnhancedClockState&) = default;
};

// A change of the clock inside a tick, at the moment it happened.
struct EnhancedClockFrameEvent {
    std::int64_t time = 0;  // microseconds
    EnhancedClockState state;

    friend bool operator==(const EnhancedClockFrameEvent&,
                           const EnhancedClockFrameEvent&) = default;
};

inline constexpr std::size_t kMaxEnhancedClockFrameEvents = 16;

// What a presentation frame keeps of the clock: the state as its tick began and the tick's
// changes.
struct EnhancedClockCopy {
    EnhancedClockState tickStart;
    std::vector<EnhancedClockFrameEvent> events;

    friend bool operator==(const EnhancedClockCopy&, const EnhancedClockCopy&) = default;
};

// The two lines the cockpit shows: the running, last or final lap, and the best lap (or the
// race once a timed three-lap race is complete).
struct EnhancedClockReading {
    EnhancedClockLine first;
    EnhancedClockLine second;

    friend bool operator==(const EnhancedClockReading&, const EnhancedClockReading&) = default;
};

// The race scene's millisecond clock: the state now, the state as the tick began and the
// changes of the tick, so a picture between ticks can rebuild the reading at any time.
class EnhancedClock {
public:
    const EnhancedClockState& current() const { return current_; }
    const EnhancedClockState& tickStart() const { return tickStart_; }
    const std::vector<EnhancedClockFrameEvent>& frameEvents() const { return frameEvents_; }

    // First in every logic tick: the tick starts from the current state with no events.
    void beginTick();

    // Records the current state at `time`. A 17th event of one tick fails with
    // std::logic_error "Enhanced clock frame event bound exceeded".
    void addFrameEvent(std::int64_t time);

    // Stage 4: the tick's timing; a change of restarts, epoch or driver slot is an event at the
    // frame time, so that the running lap jumps by its penalty exactly there.
    void observe(const EnhancedTimingSnapshot& timing);

    // Stage 1: a crossing starts the next lap at its (sub-tick) crossing time and brings the
    // tick's lap result; `showLastLap` is the game's last-lap display, `raceComplete` the race
    // complete flag, which freezes the first line.
    void onLapCrossing(const EnhancedTimingSnapshot& current,
                       const std::optional<EnhancedTimingSnapshot>& lastCrossing,
                       const std::optional<EnhancedLapResult>& result, bool showLastLap,
                       bool raceComplete);

    // The target lines before the race's first tick: each given time must pass
    // validateRankedEnhancedTime ("Invalid ranked Enhanced time"); nothing changes on a failure.
    void setTargets(const std::optional<RankedEnhancedTime>& bestLap,
                    const std::optional<RankedEnhancedTime>& bestRace);

    EnhancedClockCopy copy() const { return EnhancedClockCopy{tickStart_, frameEvents_}; }

    // The reading at `time` of a frame's copy, continued by the next frame's copy when given:
    // the tick-start state with every event at or before `time` applied in order.
    static EnhancedClockReading stateAt(const EnhancedClockCopy& frame,
                                        const EnhancedClockCopy* next, std::int64_t time);

private:
    EnhancedClockState current_;
    EnhancedClockState tickStart_;
    std::vector<EnhancedClockFrameEvent> frameEvents_;
};

}  // namespace tvn::runtime
