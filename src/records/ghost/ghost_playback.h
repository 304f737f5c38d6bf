#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>

#include "race/track/fixed_point_trig.h"
#include "records/enhanced/enhanced_recording.h"
#include "records/ghost/ghost_fade_timeline.h"
#include "records/ghost/ghost_pose.h"
#include "records/ghost/pinned_ghost_target.h"
#include "records/lap/movement_observation.h"
#include "records/lap/recorded_lap.h"

namespace tvn::runtime {

// One lap raced against, started at a line crossing. An Original entry plays its lap, an
// Enhanced entry its recording; an entry with neither shows no ghost.
struct GhostPlayback {
    std::int64_t startTime = 0;  // race frame time of the crossing that started it
    std::shared_ptr<const RecordedLap> lap;
    std::shared_ptr<const EnhancedRecording> recording;
    GhostFadeTimeline fade;
    std::optional<std::int64_t> lastRestartSample;  // the last restarted sample the fade met
};

using GhostPlaybackQueue = std::deque<GhostPlayback>;

// The ghost at one presentation time. When `valid` is false nothing else means anything.
struct GhostPoseReading {
    GhostPose pose;
    double opacity = 0;     // 0..1
    bool hidden = false;    // the fade's hidden flag at the time
    bool finished = false;  // the time lies after the lap's end
    std::int64_t timeIntoLap = 0;
    std::shared_ptr<const RecordedLap> lap;
    std::shared_ptr<const PinnedGhostTarget> pinnedOriginal;  // asked of the Original queue
    std::shared_ptr<const EnhancedRecording> recording;
    std::shared_ptr<const PinnedEnhancedTarget> pinnedEnhanced;  // asked of the Enhanced queue
    bool valid = false;
};

struct SampledPoseAt {
    SampledGhostPose pose;
    std::size_t sample = 0;  // the sample at or before the time
    double endFade = 1;      // 1 until the lap's end, then down to 0 over 240,000 microseconds
};

// The pose `time` microseconds into a lap of `duration` (the time held at the end): the sample
// at or before it (the first before the first sample), or with `interpolate` the blend towards
// the next sample unless that one was taken at a restart. `samples` must not be empty.
SampledPoseAt samplePoseAt(std::span<const GhostSample> samples, std::int64_t duration,
                           std::int64_t time, bool interpolate,
                           const QuarterCosineTable& cosineTable);

// The fade of the newest entry of a queue on the bridge track for this tick's observation; an
// entry's sample whose bridge index lies past its bridge records is std::out_of_range.
void updatePlaybackFade(GhostPlayback& entry, const MovementObservation& observation);

// The ghost of the newest entry that started at or before `time`.
GhostPoseReading ghostPoseOf(const GhostPlaybackQueue& queue, std::int64_t time, bool interpolate,
                             const QuarterCosineTable& cosineTable);

}  // namespace tvn::runtime
