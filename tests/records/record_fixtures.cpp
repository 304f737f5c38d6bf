/*
 * Builds laps, times, recordings and ghosts whose parts agree with one another. recordedLap and
 * enhancedTimes take their crossings and frames from the same three constants, which lets
 * recording join the samples of one to the times of the other. ghostLap wraps the same lap with
 * the fields a ghost adds. Results are returned by value, so a test can alter its copy without
 * affecting another.
 */
#include "record_fixtures.h"

namespace tvn::test_records {

using namespace runtime;

namespace {

// The start crossing lies 50,000 before its frame. The end crossing is 950,000 + 1,000,000 =
// 1,950,000 and its frame 10,000 later, at 1,960,000.
constexpr std::int64_t kStartFrame = 1'000'000;
constexpr std::int64_t kStartCrossing = 950'000;
constexpr std::int64_t kElapsed = 1'000'000;

GhostBridgeRecord bridgeRecord() {
    GhostBridgeRecord record;
    // Steps of three make neighbouring bytes differ, so a shifted or reordered copy does not
    // compare equal.
    for (std::size_t k = 0; k < record.geometry.size(); ++k) {
        record.geometry[k] = static_cast<std::uint8_t>(k * 3);
    }
    record.sections = {0x0033, 0x0100, 0x0104, 0x4034, 0xFFF0, 0x0010};
    return record;
}

// Slot and epoch are fixed, so two snapshots differ only in their times and restart count.
EnhancedTimingSnapshot snapshot(std::int64_t frame, std::int64_t crossing, std::uint64_t restarts) {
    return EnhancedTimingSnapshot{.frameTime = frame,
                                  .crossingTime = crossing,
                                  .restartCount = restarts,
                                  .restartEpoch = 0,
                                  .driverSlot = 2,
                                  .status = 0};
}

}  // namespace

EnhancedCompatibility compatibility() {
    return EnhancedCompatibility{.contentId = kTrackIdentity, .rulesId = 1, .timingMethod = 1};
}

RankedEnhancedTime rankableTime(std::int64_t total) {
    RankedEnhancedTime time;
    time.elapsed = total;
    time.total = total;
    time.status = kEnhancedTimeUsable;
    time.valid = true;
    return time;
}

RecordedLap recordedLap(std::uint32_t track, std::uint32_t restartedSamples) {
    RecordedLap lap;
    // One second in BCD, the same length as kElapsed and as the 100 hundredths in ghostLap; change
    // the three together.
    lap.lapTime = HallBcdTime{0x00, 0x01, 0x00};
    lap.elapsed = kElapsed;
    lap.start = LapCrossingRecord{.frameTime = kStartFrame,
                                  .crossingTime = kStartCrossing,
                                  .subTickProgress = 0x40,
                                  .hundredthsEstimate = crossingHundredthsEstimate(0x40),
                                  .interpolated = true,
                                  .restarted = false};
    lap.end = LapCrossingRecord{.frameTime = kStartCrossing + kElapsed + 10'000,
                                .crossingTime = kStartCrossing + kElapsed,
                                .subTickProgress = 0x1F0,
                                .hundredthsEstimate = 0,
                                .interpolated = true,
                                .restarted = false};
    const bool bridge = track == kGhostBridgeTrack;
    if (bridge) {
        lap.bridgeRecords.push_back(bridgeRecord());
    }
    // Sample times count from the start crossing and run from -50,000 to 1,030,000, so the samples
    // bracket the whole lap of 0 to 1,000,000.
    for (std::int64_t k = 0; k < 10; ++k) {
        GhostSample sample;
        sample.time = -50'000 + 120'000 * k;
        sample.x = static_cast<std::uint32_t>(0x0100'0000 + 0x1000 * k);
        sample.y = 0x0001'0000;
        sample.z = static_cast<std::uint32_t>(0x0280'0000 - 0x800 * k);
        sample.pitch = static_cast<std::uint16_t>(0x10 * k);
        // Wraps past 16 bits on purpose of the cast: 0xFFF0, 0xFFF8, then 0x0000 at k = 2.
        sample.yaw = static_cast<std::uint16_t>(0xFFF0 + 0x8 * k);
        sample.roll = 0x0004;
        sample.fadeWord = static_cast<std::uint16_t>(0x1200 + k);
        // Index 0 is the one record pushed above; off the bridge track the list is empty and the
        // samples carry the no-record marker.
        sample.bridgeRecord = bridge ? 0 : kNoBridgeRecord;
        sample.bridgePhase = bridge ? static_cast<std::uint32_t>(k % 4) : 0;
        sample.segment = static_cast<std::uint8_t>(bridge ? 48 + k : k);
        // Candidates are k = 2, 5 and 8, whose k / 3 is 0, 1 and 2. With restartedSamples = 2 the
        // samples at 190,000 and 550,000 are marked. Ten samples hold three candidates, so a count
        // above 3 marks no more.
        sample.restarted = k % 3 == 2 && static_cast<std::uint32_t>(k / 3) < restartedSamples;
        lap.samples.push_back(sample);
    }
    return lap;
}

EnhancedLapTimes enhancedTimes(std::uint64_t restarts) {
    EnhancedLapTimes times;
    // The count starts at zero, so the difference between the snapshots is exactly `restarts`.
    times.start = snapshot(kStartFrame, kStartCrossing, 0);
    times.end = snapshot(kStartCrossing + kElapsed + 10'000, kStartCrossing + kElapsed, restarts);
    times.lap = rankedEnhancedTimeBetween(times.start, times.end);
    return times;
}

EnhancedRecording recording(std::uint32_t track, std::uint64_t restarts) {
    const RecordedLap lap = recordedLap(track, static_cast<std::uint32_t>(restarts));
    const EnhancedLapTimes times = enhancedTimes(restarts);
    EnhancedRecording recording;
    recording.time = times.lap;
    recording.start = times.start;
    recording.end = times.end;
    recording.samples = lap.samples;
    recording.bridgeRecords = lap.bridgeRecords;
    // Taken from the samples themselves, so the restart times match the marks and stay in
    // ascending order. They also match the count in the times for up to 3 restarts.
    for (const GhostSample& sample : lap.samples) {
        if (sample.restarted) {
            recording.restartTimes.push_back(sample.time);
        }
    }
    return recording;
}

GhostLap ghostLap(std::uint32_t track) {
    GhostLap ghost;
    // Assigns only the RecordedLap part of the ghost; the ghost's own fields are filled in below.
    static_cast<RecordedLap&>(ghost) = recordedLap(track);
    ghost.owner = kOwner;
    ghost.track = track;
    ghost.super = false;
    ghost.competitionRace = false;
    ghost.trackIdentity = kTrackIdentity;
    ghost.hundredths = 100;
    ghost.accelerationModes = kAccelerationOtherThanHold;
    return ghost;
}

}  // namespace tvn::test_records
