/*
 * Builds a storable recording from a recorded lap and its Enhanced times, and checks that a
 * recording agrees with itself. makeEnhancedRecording moves the samples to the Enhanced time base,
 * derives the restart times from them and passes the result through validateEnhancedRecording. The
 * validator throws on a mismatch, while the builder answers null for a lap that cannot be stored.
 */
#include "records/enhanced/enhanced_recording.h"

#include <stdexcept>

#include "race/rules/logic_tick.h"
#include "records/enhanced/invalid_enhanced_record.h"
#include "records/ghost/ghost_lap_checks.h"

namespace tvn::runtime {

namespace {

// The crossing may lie at most one tick before its frame. The sign and order tests come first, so
// the subtraction cannot overflow.
bool snapshotUsable(const EnhancedTimingSnapshot& snapshot) {
    return snapshot.status == 0 && snapshot.crossingTime >= 0 &&
           snapshot.frameTime >= snapshot.crossingTime &&
           snapshot.frameTime - snapshot.crossingTime <= kTickMicroseconds;
}

}  // namespace

void validateEnhancedRecording(const EnhancedRecording& recording, std::uint32_t track) {
    if (track > 7) {
        throwInvalidEnhancedRecord();
    }
    const RankedEnhancedTime& time = recording.time;
    validateRankedEnhancedTime(time);
    // The stored time must equal the one recomputed from the two snapshots, so none of the three
    // can be changed alone.
    if (!snapshotUsable(recording.start) || !snapshotUsable(recording.end) ||
        rankedEnhancedTimeBetween(recording.start, recording.end) != time ||
        time.elapsed > kMaxGhostLapMicroseconds) {
        throwInvalidEnhancedRecord();
    }
    const std::size_t samples = recording.samples.size();
    if (samples < 2 || samples > kMaxGhostSamples ||
        recording.bridgeRecords.size() > kMaxGhostBridgeRecords ||
        recording.restartTimes.size() > kMaxEnhancedRecordingRestarts ||
        recording.restartTimes.size() != time.restartCount) {
        throwInvalidEnhancedRecord();
    }
    if (!ghostSamplesValid(recording.samples, recording.bridgeRecords.size(), time.elapsed,
                           track) ||
        !ghostBridgeRecordsValid(recording.bridgeRecords, track)) {
        throwInvalidEnhancedRecord();
    }
    // Restart times in order from 0, within the lap, each at a sample taken at a restart. Both
    // lists are in time order, so one walk over the samples finds every restart's sample.
    std::int64_t previous = 0;
    // `at` stays on the first sample not earlier than the restart, and `k` searches the samples
    // sharing that time. With samples at 0, 500, 500 (restarted) and 900, restart 500 stops `at`
    // at 1 and is matched at k = 2; restart 700 meets 900 and is refused. An equal next restart
    // searches the same group again.
    std::size_t at = 0;
    for (const std::int64_t restart : recording.restartTimes) {
        if (restart < previous || restart > time.elapsed) {
            throwInvalidEnhancedRecord();
        }
        while (at < samples && recording.samples[at].time < restart) {
            ++at;
        }
        std::size_t k = at;
        while (k < samples && recording.samples[k].time == restart &&
               !recording.samples[k].restarted) {
            ++k;
        }
        if (k == samples || recording.samples[k].time != restart) {
            throwInvalidEnhancedRecord();
        }
        previous = restart;
    }
}

std::shared_ptr<const EnhancedRecording> makeEnhancedRecording(const RecordedLap& lap,
                                                               const EnhancedLapTimes& enhanced,
                                                               std::uint32_t track) {
    const RankedEnhancedTime& time = enhanced.lap;
    // Laps without a rankable time, or with too many restarts, are turned away before any samples
    // are copied.
    if (!time.valid || time.status != kEnhancedTimeUsable ||
        time.restartCount > kMaxEnhancedRecordingRestarts) {
        return nullptr;
    }
    auto recording = std::make_shared<EnhancedRecording>();
    recording->time = time;
    recording->start = enhanced.start;
    recording->end = enhanced.end;
    // The Enhanced samples count from the Enhanced start crossing.
    const std::int64_t shift = lap.start.crossingTime - enhanced.start.crossingTime;
    recording->samples.reserve(lap.samples.size());
    // Taken by value, so the shift leaves the caller's lap untouched.
    for (GhostSample sample : lap.samples) {
        sample.time += shift;
        recording->samples.push_back(sample);
        // Restarts outside the lap are not listed. The validator then requires the number found to
        // equal the time's restart count.
        if (sample.restarted && sample.time >= 0 && sample.time <= time.elapsed) {
            recording->restartTimes.push_back(sample.time);
        }
    }
    recording->bridgeRecords = lap.bridgeRecords;
    try {
        validateEnhancedRecording(*recording, track);
    } catch (const std::invalid_argument&) {
        return nullptr;
    }
    return recording;
}

}  // namespace tvn::runtime
