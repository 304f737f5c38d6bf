/*
 * Works out when a driver crossed the line between two frames, and turns successive crossings into
 * lap and race times. observeFrame must take in a frame before onLapEvent is called for it, since
 * a crossing is placed between the two latest observations. Each accepted crossing becomes the
 * start of the next lap, and a race is carried along until the crossings fall out of step. A
 * crossing that cannot be placed is still kept, with the reason in its status.
 */
#include "records/lap/lap_crossing_observer.h"

#include <algorithm>

#include "race/rules/logic_tick.h"

namespace tvn::runtime {

namespace {

constexpr std::uint64_t kGridEnd = 0x8000000;  // 16 cells

// The unsigned cast also refuses a negative line coordinate, and the cell must fit whole inside
// the grid. The previous segment wraps round: with 100 segments, start segment 0 needs 99 before
// it.
bool lineUsable(const LapLineContext& g) {
    return g.usable && (g.crossingAxis == 0 || g.crossingAxis == 2) &&
           g.otherAxis == 2 - g.crossingAxis && (g.direction == 1 || g.direction == -1) &&
           static_cast<std::uint64_t>(g.lineCoordinate) <= kGridEnd &&
           g.cellBase <= kGridEnd - kGridCellUnits && g.segmentCount >= 2 &&
           g.segmentCount <= 100 && g.startSegment < g.segmentCount &&
           g.previousSegment == (g.startSegment + g.segmentCount - 1) % g.segmentCount;
}

std::int64_t coordinate(const TimingObservation& o, std::uint32_t axis) {
    return axis == 0 ? std::int64_t{o.x} : std::int64_t{o.z};
}

bool offTheRoad(const TimingObservation& o) {
    return (o.offTrack & 0x40) != 0;
}

}  // namespace

LineCrossingOffset lineCrossingOffset(const LapLineContext& line,
                                      const std::optional<TimingObservation>& previous,
                                      const TimingObservation& cur) {
    if (!lineUsable(line)) {
        return {kCrossingLineUnusable, 0};
    }
    if (!previous) {
        return {kCrossingNoPreviousFrame, 0};
    }
    const TimingObservation& prev = *previous;
    if (!prev.progressValid || !cur.progressValid || offTheRoad(prev) || offTheRoad(cur)) {
        return {kCrossingNoProgress, 0};
    }
    if (prev.restartedThisTick || cur.restartedThisTick ||
        prev.restartCounter != cur.restartCounter) {
        return {kCrossingRestart, 0};
    }
    // Testing sign and order first keeps the subtraction from overflowing.
    if (prev.frameTime < 0 || cur.frameTime < prev.frameTime ||
        cur.frameTime - prev.frameTime != kTickMicroseconds) {
        return {kCrossingFrameSpacing, 0};
    }
    if (prev.segment != line.previousSegment || cur.segment != line.startSegment) {
        return {kCrossingSegments, 0};
    }
    if (prev.x >= kGridEnd || prev.z >= kGridEnd || cur.x >= kGridEnd || cur.z >= kGridEnd) {
        return {kCrossingOutsideGrid, 0};
    }
    const std::int64_t direction = line.direction;
    const std::int64_t o = coordinate(prev, line.crossingAxis);
    const std::int64_t c = coordinate(cur, line.crossingAxis);
    const std::int64_t before = (o - line.lineCoordinate) * direction;
    const std::int64_t after = (c - line.lineCoordinate) * direction;
    // A move may start or end exactly on the line. Passing this test makes the span below
    // positive, so it can be divided by.
    if (before > 0 || after < 0 || after <= before) {
        return {kCrossingNotForwards, 0};
    }
    // Where the move meets the line on the other axis, scaled by the span: it must lie in the
    // line's own cell.
    const std::int64_t span = (c - o) * direction;
    const std::int64_t p = coordinate(prev, line.otherAxis);
    const std::int64_t q = coordinate(cur, line.otherAxis);
    // Interpolates without dividing: with before -30, span 100, and p and q 10 and 20 past the
    // cell base, v is 10 * 100 + 10 * 30 = 1300, or 13 units into the cell. Both cell edges count
    // as inside.
    const std::int64_t v = (p - static_cast<std::int64_t>(line.cellBase)) * span - (q - p) * before;
    if (v < 0 || v > span * kGridCellUnits) {
        return {kCrossingOutsideCell, 0};
    }
    // The share of the tick spent before the line, rounded to nearest by the half span: before -30
    // over a span of 100 gives 0.3 of a tick.
    return {0, ((line.lineCoordinate - o) * direction * kTickMicroseconds + span / 2) / span};
}

LapCrossingObserver::LapCrossingObserver(const LapLineContext& line, bool competitionRace,
                                         std::uint32_t initialRestartCounter)
    : line_(line), competitionRace_(competitionRace), lastRestartCounter_(initialRestartCounter) {}

void LapCrossingObserver::observeFrame(const TimingObservation& observation) {
    if (disabled_) {
        return;
    }
    if (observation.restartCounter < lastRestartCounter_) {
        // The game's counter fell back: counts from here on are of a new epoch.
        ++restartEpoch_;
        restartCount_ = 0;
    } else {
        // Sums the rises: from 3, a reading of 5 counts 2; a fall to 1 then opens an epoch at 0,
        // and a 2 after it counts 1.
        restartCount_ += observation.restartCounter - lastRestartCounter_;
    }
    lastRestartCounter_ = observation.restartCounter;
    previous_ = current_;
    current_ = observation;
    ++framesObserved_;
}

EnhancedTimingSnapshot LapCrossingObserver::currentTiming() const {
    EnhancedTimingSnapshot timing;
    timing.restartCount = restartCount_;
    timing.restartEpoch = restartEpoch_;
    if (!current_) {
        timing.status = kEnhancedTimeNoSnapshot;
        return timing;
    }
    timing.frameTime = current_->frameTime;
    timing.crossingTime = current_->frameTime;
    timing.driverSlot = current_->driverSlot;
    timing.status = current_->driverSlot >= 12 ? kCrossingDriverSlot : 0;
    return timing;
}

std::optional<EnhancedLapResult> LapCrossingObserver::onLapEvent(
    const LapEventBlock& block, const RaceClockReading& raceClock) {
    if (disabled_ || !block.crossing || !current_) {
        return std::nullopt;
    }
    if (lastLapEventFrame_ == framesObserved_) {
        return std::nullopt;
    }
    // Set before the repeat check, so a repeated report also uses up its frame.
    lastLapEventFrame_ = framesObserved_;
    if (lastCrossing_ && block.crossingCount == lastCrossingCount_) {
        return std::nullopt;  // the same crossing reported again
    }

    const LineCrossingOffset placed = lineCrossingOffset(line_, previous_, *current_);
    EnhancedTimingSnapshot crossing;
    crossing.frameTime = current_->frameTime;
    // Status 0 guarantees a previous frame, so it can be read here; an unplaced crossing falls
    // back to the frame time, raised to 0 if negative.
    crossing.crossingTime = placed.status == 0 ? previous_->frameTime + placed.offset
                                               : std::max<std::int64_t>(current_->frameTime, 0);
    crossing.restartCount = restartCount_;
    crossing.restartEpoch = restartEpoch_;
    crossing.driverSlot = current_->driverSlot;
    crossing.status = current_->driverSlot >= 12 ? kCrossingDriverSlot : placed.status;

    // The cast makes the count wrap as one byte, so 0 follows 255.
    const bool consecutive =
        lastCrossing_ && block.crossingCount == static_cast<std::uint8_t>(lastCrossingCount_ + 1);
    std::optional<EnhancedLapResult> result;
    if (block.timed && consecutive) {
        result.emplace();
        result->crossingCount = block.crossingCount;
        result->lapTime = block.lapTime;
        EnhancedLapTimes& times = result->times;
        times.start = *lastCrossing_;
        times.end = crossing;
        times.lap = rankedEnhancedTimeBetween(*lastCrossing_, crossing);
        // From a start at crossing 1, laps close at crossings 2, 3 and 4 with raceLaps_ at 0, 1
        // and 2; a count out of step drops the race.
        if (raceStart_ && block.crossingCount == raceLaps_ + 2) {
            const std::uint32_t lapsBefore = raceLaps_++;
            // Holds the first non-zero status among the race's laps so far, which need not be that
            // of lap one.
            if (firstLapStatus_ == 0) {
                firstLapStatus_ = times.lap.status;
            }
            if (competitionRace_ && lapsBefore == 2 && block.crossingCount == 4 &&
                raceClock.valid) {
                times.raceTime = raceClock.time;
                times.race = rankedEnhancedTimeBetween(*raceStart_, crossing);
                if (firstLapStatus_ != 0) {
                    times.race.status = firstLapStatus_;  // one unrankable lap spoils the race
                }
                times.raceValid = true;
            }
        } else {
            raceStart_.reset();
        }
    } else {
        raceStart_.reset();
    }
    lastCrossing_ = crossing;
    lastCrossingCount_ = block.crossingCount;
    // Must come after the reset above, which this same untimed crossing has just gone through.
    if (!block.timed && block.crossingCount == 1) {
        raceStart_ = crossing;
        raceLaps_ = 0;
        firstLapStatus_ = 0;
    }
    return result;
}

void LapCrossingObserver::disable() {
    // Frames and lap events are ignored from now on, while currentTiming still answers from the
    // last frame observed.
    disabled_ = true;
    lastCrossing_.reset();
    raceStart_.reset();
}

}  // namespace tvn::runtime
