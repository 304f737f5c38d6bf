#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "race/track/fixed_point_trig.h"
#include "records/enhanced/enhanced_best.h"
#include "records/enhanced/enhanced_lap_result.h"
#include "records/ghost/bridge_phase_tracker.h"
#include "records/ghost/ghost_library.h"
#include "records/ghost/ghost_playback.h"
#include "records/ghost/pinned_ghost_target.h"
#include "records/lap/lap_completion.h"
#include "records/lap/lap_event_block.h"
#include "records/lap/lap_recording_context.h"
#include "records/lap/movement_observation.h"
#include "records/lap/recorded_lap.h"

namespace tvn::runtime {

// What the session reads after every tick to learn of new personal bests and dropped laps.
struct LapRecorderCounters {
    std::uint32_t originalBestsStored = 0;
    std::uint32_t recordingLimitHits = 0;
    std::uint32_t enhancedBestsStored = 0;

    friend bool operator==(const LapRecorderCounters&, const LapRecorderCounters&) = default;
};

using LapCompletionCallback = std::function<void(LapCompletion)>;

enum class GhostQueue : std::uint32_t { Original = 0, Enhanced = 1 };

inline constexpr std::size_t kMaxGhostPlaybacks = 4;

// Records the player's laps as ghosts while a race runs: one sample per tick, the lap closed at
// the next crossing of the line, offered to the ghost library and the Enhanced best book and
// handed to the lap completion callback; at every crossing the ghosts to race next are queued.
class LapRecorder {
public:
    // The context needs an owner and a track below 8 ("Invalid lap recording context"); a
    // pinned target is raced only outside a competition and must be of the context's track,
    // league and track identity with rules 1 ("Hall target differs from Practice context").
    LapRecorder(GhostLibrary& library, LapRecordingContext context,
                const QuarterCosineTable& cosineTable,
                std::shared_ptr<const PinnedGhostTarget> pinned = nullptr);

    // A recorder of laps only, without library or owner, for the Hall capture; a track of 8
    // or more is "Invalid lap recording track".
    static std::unique_ptr<LapRecorder> forTrackOnly(std::uint32_t track,
                                                     const QuarterCosineTable& cosineTable);

    // Stage 4, once per tick. A time earlier than the last one's or negative, a segment not
    // below its count or a count above 100 is "Invalid lap movement observation".
    void observeMovement(MovementObservation observation);

    // Stage 1. A closed lap's BCD time that is not a clock time fails as ghostLapHundredths.
    void onLapCrossing(const LapEventBlock& block, const LapCompletionCallback& callback,
                       const std::optional<EnhancedLapTimes>& enhanced,
                       const std::optional<EnhancedTimingSnapshot>& lastCrossing);

    // The Enhanced personal best of the race: a valid key ("Invalid Enhanced record") of the
    // recorder's track and league; a pinned target only outside a competition, of the key's
    // track and league and the book's compatibility ("Enhanced target differs from recording
    // context").
    void attachEnhancedContext(EnhancedBestBook& book, const PersonalBestKey& key,
                               std::shared_ptr<const PinnedEnhancedTarget> pinned = nullptr);

    // The player cleared the race's personal best: it is dropped, the lap in progress is not
    // offered, and the queued ghosts lose it unless a Hall ghost is pinned.
    void clearOriginalBest();
    void clearEnhancedBest();

    // At quit or finish: the lap in progress is dropped and nothing more is recorded.
    void disable();

    GhostPoseReading ghostPoseAt(std::int64_t time, bool interpolate, GhostQueue queue) const;

    const LapRecorderCounters& counters() const { return counters_; }
    const GhostPlaybackQueue& originalQueue() const { return originalQueue_; }
    const GhostPlaybackQueue& enhancedQueue() const { return enhancedQueue_; }
    const std::optional<RecordedLap>& lapInProgress() const { return lap_; }
    std::uint32_t track() const { return track_; }

private:
    LapRecorder(GhostLibrary* library, LapRecordingContext context,
                const QuarterCosineTable& cosineTable);

    // The steps of a crossing: where in the tick the line was crossed, the lap it closes offered
    // as a personal best and handed to the callback, the next lap started, and the ghosts to race
    // on it queued.
    LapCrossingRecord crossingRecordOf(const LapEventBlock& block) const;
    void closeTimedLap(const LapEventBlock& block, const LapCrossingRecord& crossing,
                       const LapCompletionCallback& callback,
                       const std::optional<EnhancedLapTimes>& enhanced);
    // `takeLap`: the library's ghost takes the closed lap, which is left empty.
    void offerOriginalBest(std::optional<RecordedLap>& closed, const HallBcdTime& lapTime,
                           bool takeLap);
    void startLap(const LapEventBlock& block, const LapCrossingRecord& crossing);
    void queueGhosts(const LapCrossingRecord& crossing,
                     const std::optional<EnhancedTimingSnapshot>& enhancedStart);

    void appendGhostSample(const MovementObservation& observation, bool restarted);
    void dropLapForLimit();
    void updatePlaybackFades();
    PersonalBestKey originalKey() const;

    GhostLibrary* library_ = nullptr;
    std::string owner_;
    std::uint32_t track_ = 0;
    bool super_ = false;
    bool competitionRace_ = false;
    std::uint64_t trackIdentity_ = 0;
    std::shared_ptr<const PinnedGhostTarget> pinnedOriginal_;
    EnhancedBestBook* book_ = nullptr;
    PersonalBestKey enhancedKey_;
    std::shared_ptr<const PinnedEnhancedTarget> pinnedEnhanced_;
    const QuarterCosineTable& cosineTable_;
    std::optional<MovementObservation> previous_;
    std::optional<MovementObservation> current_;
    std::optional<RecordedLap> lap_;
    GhostPlaybackQueue originalQueue_;
    GhostPlaybackQueue enhancedQueue_;
    BridgePhaseTracker bridgePhase_;
    LapRecorderCounters counters_;
    bool disabled_ = false;
    bool limitReached_ = false;
    bool timing_ = false;
    bool libraryUpdates_ = true;
    bool bookUpdates_ = true;
    std::uint8_t lapStartCrossingCount_ = 0;
    std::uint32_t accelerationModes_ = 0;
};

}  // namespace tvn::runtime
