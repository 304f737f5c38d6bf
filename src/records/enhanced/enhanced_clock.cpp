/*
 * Keeps the state behind two clock lines and works out what they read at a given time. Each tick
 * begins with beginTick, which saves the state and drops the old events; observe and onLapCrossing
 * then alter the current state and log time-stamped full copies of it. stateAt starts from the
 * saved state, moves on to the last logged copy that applies and derives both lines from it.
 */
#include "records/enhanced/enhanced_clock.h"

#include <stdexcept>

namespace tvn::runtime {

namespace {

EnhancedClockLine lineOf(const RankedEnhancedTime& time) {
    return EnhancedClockLine{time.total, time.valid, !isRankable(time)};
}

// A faster time within the same millisecond leaves the line alone, the rule
// EnhancedBestBook::offer follows too. While nothing is present the stored line is only a default,
// so it is not compared.
void improveBestLine(RankedEnhancedTime& line, bool& present, const RankedEnhancedTime& candidate) {
    if (!isRankable(candidate)) {
        return;
    }
    if (!present || rankedEnhancedMilliseconds(candidate) < rankedEnhancedMilliseconds(line)) {
        line = candidate;
        present = true;
    }
}

// The running lap at `time`: from the lap's start crossing to a crossing now, with the restarts
// counted so far.
EnhancedClockLine runningLap(const EnhancedClockState& state, std::int64_t time) {
    const EnhancedTimingSnapshot& start = state.lapStart;
    if (time == start.crossingTime && start.restartCount == state.frame.restartCount &&
        start.restartEpoch == state.frame.restartEpoch) {
        return EnhancedClockLine{0, true, start.status != 0};
    }
    // The frame supplies the restart counts while both its times move to the asked time, as if the
    // car crossed the line at that moment.
    EnhancedTimingSnapshot now = state.frame;
    now.frameTime = time;
    now.crossingTime = time;
    return lineOf(rankedEnhancedTimeBetween(start, now));
}

EnhancedClockLine finishLineOf(const EnhancedClockState& state) {
    return state.lastLapPresent ? lineOf(state.lastLap) : EnhancedClockLine{};
}

}  // namespace

void EnhancedClock::beginTick() {
    tickStart_ = current_;
    frameEvents_.clear();
}

void EnhancedClock::addFrameEvent(std::int64_t time) {
    // beginTick empties the list, so ticks that skip it pile up events until this throws.
    if (frameEvents_.size() >= kMaxEnhancedClockFrameEvents) {
        throw std::logic_error("Enhanced clock frame event bound exceeded");
    }
    frameEvents_.push_back({time, current_});
}

void EnhancedClock::observe(const EnhancedTimingSnapshot& timing) {
    // This refers to current_.frame itself, so the comparison must come before the assignment
    // below, which would leave timing compared with its own copy.
    const EnhancedTimingSnapshot& frame = current_.frame;
    const bool changed = timing.restartCount != frame.restartCount ||
                         timing.restartEpoch != frame.restartEpoch ||
                         timing.driverSlot != frame.driverSlot;
    current_.frame = timing;
    if (changed) {
        addFrameEvent(timing.frameTime);
    }
}

void EnhancedClock::onLapCrossing(const EnhancedTimingSnapshot& current,
                                  const std::optional<EnhancedTimingSnapshot>& lastCrossing,
                                  const std::optional<EnhancedLapResult>& result, bool showLastLap,
                                  bool raceComplete) {
    EnhancedClockState& s = current_;
    if (lastCrossing) {
        s.lapStart = *lastCrossing;
        s.lapStartPresent = true;
        if (result) {
            s.lastLap = result->times.lap;
            s.lastLapPresent = true;
            improveBestLine(s.bestLapLine, s.bestLapLinePresent, s.lastLap);
            if (result->times.raceValid) {
                s.lastRace = result->times.race;
                s.lastRacePresent = true;
                improveBestLine(s.bestRaceLine, s.bestRaceLinePresent, s.lastRace);
            }
        }
        s.showLastLap = showLastLap && s.lastLapPresent;
        // The finish line may already have been taken from a running lap. A crossing that arrives
        // later replaces it with the last measured lap.
        if (s.finished || raceComplete) {
            s.finished = true;
            s.finishLine = finishLineOf(s);
        }
        // Logged once, after all the changes above, and stamped with the crossing's own time so
        // that they take effect together at that instant.
        addFrameEvent(lastCrossing->crossingTime);
    }
    // After a crossing the flag already matches, so this logs an event only when the display
    // choice changes without one.
    if (s.showLastLap != (showLastLap && s.lastLapPresent)) {
        s.showLastLap = showLastLap && s.lastLapPresent;
        addFrameEvent(current.frameTime);
    }
    // Reached when the race completes without a crossing in this call. The first line is then
    // frozen at the last lap if that is showing, else at the running lap, else at the default.
    if (raceComplete && !s.finished) {
        if (s.showLastLap && s.lastLapPresent) {
            s.finishLine = finishLineOf(s);
        } else if (s.lapStartPresent && current.frameTime >= s.lapStart.crossingTime) {
            s.finishLine = runningLap(s, current.frameTime);
        } else {
            s.finishLine = EnhancedClockLine{};
        }
        s.finished = true;
        addFrameEvent(current.frameTime);
    }
}

// Both times are checked before either is stored, so a throw changes nothing. No event is logged:
// the new targets show up with the next logged event or the next beginTick.
void EnhancedClock::setTargets(const std::optional<RankedEnhancedTime>& bestLap,
                               const std::optional<RankedEnhancedTime>& bestRace) {
    if (bestLap) {
        validateRankedEnhancedTime(*bestLap);
    }
    if (bestRace) {
        validateRankedEnhancedTime(*bestRace);
    }
    current_.bestLapLine = bestLap.value_or(RankedEnhancedTime{});
    current_.bestLapLinePresent = bestLap.has_value();
    current_.bestRaceLine = bestRace.value_or(RankedEnhancedTime{});
    current_.bestRaceLinePresent = bestRace.has_value();
}

EnhancedClockReading EnhancedClock::stateAt(const EnhancedClockCopy& frame,
                                            const EnhancedClockCopy* next, std::int64_t time) {
    const EnhancedClockState* state = &frame.tickStart;
    // Events are taken in logged order and not sorted by time, so the last one logged at or before
    // the asked time wins.
    for (const EnhancedClockFrameEvent& event : frame.events) {
        if (event.time <= time) {
            state = &event.state;
        }
    }
    // The next tick can log a crossing whose time still falls inside this frame, so its events
    // count too; its saved start state is not needed.
    if (next != nullptr) {
        for (const EnhancedClockFrameEvent& event : next->events) {
            if (event.time <= time) {
                state = &event.state;
            }
        }
    }
    const EnhancedClockState& s = *state;
    EnhancedClockReading reading;
    if (s.finished && s.lastRacePresent) {
        reading.second = lineOf(s.lastRace);
    } else if (s.bestLapLinePresent) {
        reading.second = lineOf(s.bestLapLine);
    }
    if (s.finished) {
        reading.first = s.finishLine;
    } else if (s.showLastLap && s.lastLapPresent) {
        // Before the lap's start crossing the first line stays at its default, so no negative lap
        // is shown.
        reading.first = lineOf(s.lastLap);
    } else if (s.lapStartPresent && time >= s.lapStart.crossingTime) {
        reading.first = runningLap(s, time);
    }
    return reading;
}

}  // namespace tvn::runtime
