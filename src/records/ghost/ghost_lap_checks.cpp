/*
 * Decides whether a ghost lap's crossings, samples and bridge records agree with each other, with
 * the lap's duration and with the track. The functions answer with false and throw nothing
 * themselves, so each caller picks its own error. ghostLapPathValid runs the crossing check first,
 * which bounds `elapsed` before the sample check adds a tick to it.
 */
#include "records/ghost/ghost_lap_checks.h"

#include "race/rules/logic_tick.h"

namespace tvn::runtime {

namespace {

bool crossingValid(const LapCrossingRecord& record) {
    return record.crossingTime >= 0 && record.frameTime >= record.crossingTime &&
           record.frameTime - record.crossingTime <= kTickMicroseconds &&
           !(record.interpolated && record.restarted);
}

}  // namespace

bool ghostLapCrossingsValid(const LapCrossingRecord& start, const LapCrossingRecord& end,
                            std::int64_t elapsed) {
    if (elapsed < 1 || elapsed > kMaxGhostLapMicroseconds || !crossingValid(start) ||
        !crossingValid(end)) {
        return false;
    }
    // A start estimate of 0 passes whatever its progress is; the end has no such exception and
    // must match.
    if ((start.hundredthsEstimate != 0 &&
         start.hundredthsEstimate != crossingHundredthsEstimate(start.subTickProgress)) ||
        end.hundredthsEstimate != crossingHundredthsEstimate(end.subTickProgress)) {
        return false;
    }
    // Both crossing times are not negative, so the difference cannot overflow.
    return end.crossingTime - start.crossingTime == elapsed;
}

bool ghostSamplesValid(std::span<const GhostSample> samples, std::size_t bridgeRecordCount,
                       std::int64_t elapsed, std::uint32_t track) {
    if (samples.empty()) {
        return false;
    }
    // The samples must cover the whole lap, so that playback has a sample at or before time 0 or
    // within a tick of it, and one at or after the end.
    if (samples.front().time < -kTickMicroseconds || samples.front().time > 0 ||
        samples.back().time < elapsed || samples.back().time > elapsed + kTickMicroseconds) {
        return false;
    }
    const bool bridgeTrack = track == kGhostBridgeTrack;
    // Starting from the first sample's own time makes its first comparison a difference of 0.
    // Equal times are allowed.
    std::int64_t previous = samples.front().time;
    for (const GhostSample& sample : samples) {
        // The first and last bounds above keep every difference here small.
        if (sample.time < previous || sample.time > elapsed + kTickMicroseconds ||
            sample.time - previous > kTickMicroseconds) {
            return false;
        }
        if (sample.segment >= 100 || sample.bridgePhase > 3) {
            return false;
        }
        if (sample.bridgeRecord != kNoBridgeRecord && sample.bridgeRecord >= bridgeRecordCount) {
            return false;
        }
        // On the bridge track a missing record fails; elsewhere either a record or a nonzero phase
        // does.
        if (bridgeTrack ? sample.bridgeRecord == kNoBridgeRecord
                        : sample.bridgeRecord != kNoBridgeRecord || sample.bridgePhase != 0) {
            return false;
        }
        previous = sample.time;
    }
    return true;
}

bool ghostBridgeRecordsValid(std::span<const GhostBridgeRecord> records, std::uint32_t track) {
    // The two sides are equal in just the bad cases: the bridge track without records, or another
    // track with some.
    if ((track == kGhostBridgeTrack) == records.empty()) {
        return false;
    }
    for (const GhostBridgeRecord& record : records) {
        const std::size_t count = record.sections.size();
        if (count == 0 || count > kMaxGhostBridgeValues || count % 3 != 0) {
            return false;
        }
        for (std::size_t k = 0; k < count; k += 3) {
            // Only the low byte of a group's first value is the segment, so 0x1233 passes as
            // segment 51.
            if (!isGhostBridgeSegment(record.sections[k] & 0xFFu)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace tvn::runtime
