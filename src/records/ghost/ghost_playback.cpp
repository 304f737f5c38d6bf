/*
 * Works out where a raced ghost is and how visible it is at a moment of the race.
 * updatePlaybackFade feeds each observation into an entry's fade timeline; ghostPoseOf later picks
 * the entry for a time, samples its lap and multiplies the bridge fade by the end fade. Two clocks
 * are in use: samples count microseconds from the lap's start, while the queue and the fade
 * timeline run on race frame time, so startTime is subtracted before a sample is looked up.
 */
#include "records/ghost/ghost_playback.h"

#include <algorithm>
#include <stdexcept>

#include "race/track/observer_transform_builder.h"
#include "records/ghost/replay_snapshot_blend.h"

namespace tvn::runtime {

namespace {

constexpr double kEndFadeMicroseconds = 240'000.0;

SampledGhostPose poseOf(const GhostSample& s) {
    return SampledGhostPose{static_cast<std::int32_t>(s.x),
                            static_cast<std::int32_t>(s.y),
                            static_cast<std::int32_t>(s.z),
                            s.pitch,
                            s.yaw,
                            s.roll,
                            s.fadeWord};
}

// cameraHeight carries the fade word through the blend; samplePoseAt takes it out of the same
// field afterwards.
PresentationPose snapshotOf(const GhostSample& s, const QuarterCosineTable& cosineTable) {
    PresentationPose pose;
    pose.cameraX = s.x;
    pose.cameraY = s.y;
    pose.cameraZ = s.z;
    pose.pitch = s.pitch;
    pose.yaw = s.yaw;
    pose.roll = s.roll;
    pose.cameraHeight = s.fadeWord;
    pose.observer =
        buildObserverTransform({s.x, s.y, s.z, s.pitch, s.yaw, s.roll, s.fadeWord}, cosineTable);
    return pose;
}

// The samples, bridge records and duration an entry plays; none when it has nothing.
struct PlayedLap {
    // The spans own nothing: they point into the entry's lap or recording and must not outlive it.
    std::span<const GhostSample> samples;
    std::span<const GhostBridgeRecord> bridgeRecords;
    std::int64_t duration = 0;
};

std::optional<PlayedLap> playedLap(const GhostPlayback& entry) {
    // The lap wins when an entry has both.
    if (entry.lap) {
        return PlayedLap{entry.lap->samples, entry.lap->bridgeRecords, entry.lap->elapsed};
    }
    if (entry.recording) {
        return PlayedLap{entry.recording->samples, entry.recording->bridgeRecords,
                         entry.recording->time.elapsed};
    }
    return std::nullopt;
}

// The last sample at or before `time`, the first when all are later.
std::size_t sampleIndexAt(std::span<const GhostSample> samples, std::int64_t time) {
    // Needs samples sorted by time. Among equal times it finds the last one.
    const auto after =
        std::upper_bound(samples.begin(), samples.end(), time,
                         [](std::int64_t t, const GhostSample& sample) { return t < sample.time; });
    return after == samples.begin() ? 0 : static_cast<std::size_t>(after - samples.begin() - 1);
}

}  // namespace

SampledPoseAt samplePoseAt(std::span<const GhostSample> samples, std::int64_t duration,
                           std::int64_t time, bool interpolate,
                           const QuarterCosineTable& cosineTable) {
    // After the end the pose stays where it was at `duration`, while the end fade below still uses
    // the real time.
    const std::int64_t held = std::min(duration, time);
    SampledPoseAt result;
    result.sample = sampleIndexAt(samples, held);
    const auto at = samples.begin() + static_cast<std::ptrdiff_t>(result.sample);
    // When even the first sample is later than the held time, there is nothing to blend from, so
    // that sample is used as it stands.
    const auto after = at->time > held ? samples.end() : at + 1;
    result.pose = poseOf(*at);
    // Blending towards a restarted sample would make the ghost glide to it instead of jumping.
    // Past these tests the next sample is later than the held time and this one earlier, so the
    // divisor below is positive.
    if (interpolate && after != samples.end() && !after->restarted && at->time < held) {
        // Samples at 1,000 and 5,000 with a held time of 2,000 give 0.25.
        const double fraction =
            static_cast<double>(held - at->time) / static_cast<double>(after->time - at->time);
        const PresentationPose blended = interpolateReplaySnapshots(
            snapshotOf(*at, cosineTable), snapshotOf(*after, cosineTable), fraction, cosineTable);
        result.pose = SampledGhostPose{static_cast<std::int32_t>(blended.cameraX),
                                       static_cast<std::int32_t>(blended.cameraY),
                                       static_cast<std::int32_t>(blended.cameraZ),
                                       blended.pitch,
                                       blended.yaw,
                                       blended.roll,
                                       blended.cameraHeight};
    }
    if (time > duration) {
        // 60,000 microseconds after the end this is 0.75, and from 240,000 on it is 0.
        result.endFade =
            std::clamp(1.0 - static_cast<double>(time - duration) / kEndFadeMicroseconds, 0.0, 1.0);
    }
    return result;
}

void updatePlaybackFade(GhostPlayback& entry, const MovementObservation& observation) {
    const std::optional<PlayedLap> lap = playedLap(entry);
    if (!lap || lap->samples.empty()) {
        return;
    }
    const std::int64_t t = observation.frameTime - entry.startTime;
    // Outside the lap the timeline gets no new step, so the fade keeps its last target.
    if (t < 0 || t > lap->duration) {
        return;
    }
    const GhostSample& sample = lap->samples[sampleIndexAt(lap->samples, t)];
    // Stays false when the sample or the observation has no bridge state, which hides the ghost if
    // the sample's phase is not 0.
    bool bridgeMatches = false;
    if (sample.bridgeRecord != kNoBridgeRecord && observation.bridge) {
        if (sample.bridgeRecord >= lap->bridgeRecords.size()) {
            throw std::out_of_range("Ghost sample refers past its bridge records");
        }
        bridgeMatches = lap->bridgeRecords[sample.bridgeRecord] == *observation.bridge;
    }
    // A restarted sample met on several ticks jumps only once.
    const bool restartJump = sample.restarted && entry.lastRestartSample != sample.time;
    if (restartJump) {
        entry.lastRestartSample = sample.time;
    }
    // The step is stamped in seconds of race frame time, the clock ghostPoseOf asks with. observe
    // throws if this goes back for the same entry.
    entry.fade.observe(static_cast<double>(observation.frameTime) / 1'000'000.0, sample.bridgePhase,
                       bridgeMatches, restartJump);
}

GhostPoseReading ghostPoseOf(const GhostPlaybackQueue& queue, std::int64_t time, bool interpolate,
                             const QuarterCosineTable& cosineTable) {
    GhostPoseReading reading;
    // The queue must be in order of startTime. With entries started at 10 and 50, time 30 picks
    // the first and time 50 the second.
    const auto after = std::upper_bound(
        queue.begin(), queue.end(), time,
        [](std::int64_t t, const GhostPlayback& entry) { return t < entry.startTime; });
    if (after == queue.begin()) {
        return reading;
    }
    const GhostPlayback& entry = *(after - 1);
    const std::optional<PlayedLap> lap = playedLap(entry);
    // An entry with nothing to play gives an invalid reading; the search doesn't fall back to an
    // older entry.
    if (!lap || lap->samples.empty()) {
        return reading;
    }
    const std::int64_t t = time - entry.startTime;
    const SampledPoseAt sampled =
        samplePoseAt(lap->samples, lap->duration, t, interpolate, cosineTable);
    const double seconds = static_cast<double>(time) / 1'000'000.0;
    reading.pose = ghostPoseFromSample(sampled.pose);
    // The two fades are independent and multiply: 0.5 on the bridge and 0.75 after the end give
    // 0.375.
    reading.opacity = entry.fade.opacityAt(seconds) * sampled.endFade;
    reading.hidden = entry.fade.hiddenAt(seconds);
    reading.finished = lap->duration < t;
    reading.timeIntoLap = t;
    // Sharing ownership keeps the lap or recording alive for the reader even after the entry
    // leaves the queue.
    reading.lap = entry.lap;
    reading.recording = entry.recording;
    reading.valid = true;
    return reading;
}

}  // namespace tvn::runtime
