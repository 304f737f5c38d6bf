/*
 * Turns per-tick car observations and reported line crossings into recorded laps, and keeps two
 * queues of ghosts to race against. observeMovement must have seen the crossing tick before
 * onLapCrossing runs, because the crossing is placed between the last two observations. A crossing
 * first closes and offers the running lap, then starts the next one, then queues ghosts, so a best
 * stored at this crossing can already be raced on the next lap. After disable, observations and
 * crossings are ignored, while the queues remain readable through ghostPoseAt.
 */
#include "records/lap/lap_recorder.h"

#include <cmath>
#include <stdexcept>

#include "records/ghost/ghost_lap_time.h"
#include "records/lap/race_rules_identity.h"
#include "records/lap/round_half_even.h"

namespace tvn::runtime {

namespace {

// The newest entry sits at the back, where updatePlaybackFades expects the ghost of the running
// lap; beyond kMaxGhostPlaybacks the oldest entries leave from the front.
void pushPlayback(GhostPlaybackQueue& queue, GhostPlayback entry) {
    queue.push_back(std::move(entry));
    while (queue.size() > kMaxGhostPlaybacks) {
        queue.pop_front();
    }
}

}  // namespace

// Checks nothing; the public constructor and forTrackOnly do that. The cosine table is held by
// reference and the library by plain pointer, so both must outlive the recorder.
LapRecorder::LapRecorder(GhostLibrary* library, LapRecordingContext context,
                         const QuarterCosineTable& cosineTable)
    : library_(library),
      owner_(std::move(context.owner)),
      track_(context.track),
      super_(context.super),
      competitionRace_(context.competitionRace),
      trackIdentity_(context.trackIdentity),
      cosineTable_(cosineTable) {}

LapRecorder::LapRecorder(GhostLibrary& library, LapRecordingContext context,
                         const QuarterCosineTable& cosineTable,
                         std::shared_ptr<const PinnedGhostTarget> pinned)
    : LapRecorder(&library, std::move(context), cosineTable) {
    // The members are tested because the context has already been moved from by the delegated
    // constructor.
    if (owner_.empty() || track_ >= 8) {
        throw std::invalid_argument("Invalid lap recording context");
    }
    if (pinned) {
        if (competitionRace_ || pinned->board.track != track_ ||
            (pinned->board.super != 0) != super_ || pinned->contentId != trackIdentity_ ||
            pinned->rulesId != kRaceRulesIdentity) {
            throw std::invalid_argument("Hall target differs from Practice context");
        }
        pinnedOriginal_ = std::move(pinned);
    }
}

// With a null library no original best is looked up or offered, so the empty owner never reaches a
// key. Crossings still push original-queue entries, but without a lap.
std::unique_ptr<LapRecorder> LapRecorder::forTrackOnly(std::uint32_t track,
                                                       const QuarterCosineTable& cosineTable) {
    if (track >= 8) {
        throw std::invalid_argument("Invalid lap recording track");
    }
    LapRecordingContext context;
    context.track = track;
    return std::unique_ptr<LapRecorder>(new LapRecorder(nullptr, std::move(context), cosineTable));
}

PersonalBestKey LapRecorder::originalKey() const {
    return PersonalBestKey{owner_, track_, static_cast<std::uint8_t>(super_ ? 1 : 0)};
}

void LapRecorder::observeMovement(MovementObservation observation) {
    if (disabled_) {
        return;
    }
    // All checks come before the state changes, so a rejected observation leaves the recorder as
    // it was. Equal times are accepted. A segment count of 0 fails too, as no segment is below it,
    // and the limit of 100 keeps the segment within the sample's 8 bits.
    if (observation.frameTime < 0 || (current_ && observation.frameTime < current_->frameTime) ||
        observation.segment >= observation.segmentCount || observation.segmentCount > 100) {
        throw std::invalid_argument("Invalid lap movement observation");
    }
    previous_ = std::move(current_);
    current_ = std::move(observation);
    // A restart shows as a changed counter between two observations; the first observation has
    // nothing to compare with and counts as not restarted.
    const bool restarted = previous_ && previous_->restartCounter != current_->restartCounter;
    appendGhostSample(*current_, restarted);
    updatePlaybackFades();
}

// Only the recording is lost: timing_ stays set, so the next crossing can still complete the lap,
// just without samples. startLap clears limitReached_ again.
void LapRecorder::dropLapForLimit() {
    lap_.reset();
    ++counters_.recordingLimitHits;
    limitReached_ = true;
}

void LapRecorder::appendGhostSample(const MovementObservation& o, bool restarted) {
    if (!lap_ || limitReached_) {
        return;
    }
    RecordedLap& lap = *lap_;
    // A lap may hold exactly kMaxGhostSamples; one sample more drops the whole lap instead of
    // leaving a ghost that stops short of the line.
    if (lap.samples.size() >= kMaxGhostSamples) {
        dropLapForLimit();
        return;
    }
    // Samples refer to bridge records by index, and equal records are stored once. A sample
    // without a bridge keeps kNoBridgeRecord.
    std::uint16_t bridgeIndex = kNoBridgeRecord;
    if (o.bridge) {
        std::size_t index = 0;
        while (index < lap.bridgeRecords.size() && lap.bridgeRecords[index] != *o.bridge) {
            ++index;
        }
        if (index == lap.bridgeRecords.size()) {
            if (index >= kMaxGhostBridgeRecords) {
                dropLapForLimit();
                return;
            }
            lap.bridgeRecords.push_back(*o.bridge);
        }
        bridgeIndex = static_cast<std::uint16_t>(index);
    }
    GhostSample sample;
    // Time counts from the interpolated crossing, so the sample taken before the line is negative:
    // a frame at 1,000,000 with the crossing at 1,030,000 gives -30,000.
    sample.time = o.frameTime - lap.start.crossingTime;
    sample.x = o.x;
    sample.y = o.y;
    sample.z = o.z;
    sample.pitch = o.pitch;
    sample.yaw = o.yaw;
    sample.roll = o.roll;
    sample.fadeWord = o.fadeWord;
    sample.bridgeRecord = bridgeIndex;
    // The tracker is reset at each lap start, and phaseFor is then called once for each appended
    // sample, in time order.
    sample.bridgePhase = track_ == kGhostBridgeTrack
                             ? bridgePhase_.phaseFor(o.segment, o.fadeWordFlag, restarted)
                             : 0;
    sample.segment = static_cast<std::uint8_t>(o.segment);
    sample.restarted = restarted;
    lap.samples.push_back(sample);
    // The sample before the line belongs to the previous lap's driving, so its input does not
    // count towards this lap's modes.
    if (o.frameTime >= lap.start.crossingTime) {
        accelerationModes_ |=
            o.holdAcceleration == 1 ? kAccelerationHold : kAccelerationOtherThanHold;
    }
}

void LapRecorder::updatePlaybackFades() {
    if (track_ != kGhostBridgeTrack || !current_) {
        return;
    }
    if (!originalQueue_.empty()) {
        updatePlaybackFade(originalQueue_.back(), *current_);
    }
    if (!enhancedQueue_.empty()) {
        updatePlaybackFade(enhancedQueue_.back(), *current_);
    }
}

// Closing must precede startLap, which replaces lap_ and clears the acceleration modes that the
// offered ghost still needs.
void LapRecorder::onLapCrossing(const LapEventBlock& block, const LapCompletionCallback& callback,
                                const std::optional<EnhancedLapTimes>& enhanced,
                                const std::optional<EnhancedTimingSnapshot>& lastCrossing) {
    if (disabled_ || !current_ || !block.crossing) {
        return;
    }
    const LapCrossingRecord crossing = crossingRecordOf(block);
    // The crossing must directly follow the one that started this lap. The cast makes the count
    // wrap as the 8-bit field does: after 255 the expected count is 0, not 256.
    if (block.timed && timing_ &&
        block.crossingCount == static_cast<std::uint8_t>(lapStartCrossingCount_ + 1)) {
        closeTimedLap(block, crossing, callback, enhanced);
    }
    // Every reported crossing starts the next lap.
    startLap(block, crossing);
    // The end of the lap just closed is also the start of the next, so it is preferred;
    // lastCrossing serves when no Enhanced lap was closed.
    queueGhosts(crossing, enhanced ? enhanced->end : lastCrossing);
}

LapCrossingRecord LapRecorder::crossingRecordOf(const LapEventBlock& block) const {
    const MovementObservation& c = *current_;
    LapCrossingRecord crossing;
    crossing.frameTime = c.frameTime;
    // The frame time stands as the crossing time unless the interpolation below succeeds.
    crossing.crossingTime = c.frameTime;
    crossing.subTickProgress = static_cast<std::uint16_t>(c.progress);
    crossing.restarted = c.restartedThisTick;
    crossing.hundredthsEstimate = block.timed ? crossingHundredthsEstimate(c.progress) : 0;

    // The crossing inside the tick, from how far the car still had to go on the segment before
    // the line and how far it went on the start segment.
    if (previous_) {
        const MovementObservation& p = *previous_;
        // These are unsigned and wrap if the previous progress exceeds its segment length; the
        // checks below reject that case before either value is used.
        const std::uint32_t remaining = p.segmentLength - p.progress;
        const std::uint32_t travelled = remaining + c.progress;
        if (!c.restartedThisTick && p.restartCounter == c.restartCounter &&
            c.segment == c.startSegment &&
            p.segment == (c.startSegment + c.segmentCount - 1) % c.segmentCount &&
            p.progress <= p.segmentLength && c.progress < c.segmentLength &&
            c.frameTime > p.frameTime && travelled != 0) {
            const double tick = static_cast<double>(c.frameTime - p.frameTime);
            // The tick is divided by distance. With 100 units left before the line and 300 driven
            // after it, a tick of 120,000 from frame time 1,000,000 puts the crossing at 1,000,000
            // + 120,000 x 100 / 400 = 1,030,000.
            crossing.crossingTime =
                p.frameTime + static_cast<std::int64_t>(
                                  roundHalfEven(tick * remaining / static_cast<double>(travelled)));
            crossing.interpolated = true;
        }
    }
    return crossing;
}

void LapRecorder::closeTimedLap(const LapEventBlock& block, const LapCrossingRecord& crossing,
                                const LapCompletionCallback& callback,
                                const std::optional<EnhancedLapTimes>& enhanced) {
    // Runs before anything is changed, so a lap time that fails here leaves the lap in progress
    // untouched.
    checkGhostLapTime(block.lapTime);
    std::optional<RecordedLap> closed;
    std::shared_ptr<const EnhancedRecording> recording;
    // A lap without positive length is not closed; startLap then replaces it, and the callback
    // still receives the lap time, with no recorded lap.
    if (lap_ && crossing.crossingTime > lap_->start.crossingTime) {
        lap_->end = crossing;
        lap_->elapsed = crossing.crossingTime - lap_->start.crossingTime;
        lap_->lapTime = block.lapTime;
        closed = std::move(lap_);
        // Moving from an optional leaves it engaged, so it has to be emptied explicitly.
        lap_.reset();
        if (enhanced) {
            // Must be built before offerOriginalBest, which may take the samples out of the closed
            // lap.
            recording = makeEnhancedRecording(*closed, *enhanced, track_);
        }
    }
    if (closed) {
        // Without a callback nobody wants the lap afterwards: the library may take it whole.
        offerOriginalBest(closed, block.lapTime, !callback);
    }
    if (book_ != nullptr && bookUpdates_ && enhanced && isRankable(enhanced->lap)) {
        // The recording is shared with the completion below, and is null when no lap was closed.
        EnhancedBest best{book_->compatibility(), enhancedKey_, enhanced->lap, recording};
        if (book_->offer(std::move(best))) {
            ++counters_.enhancedBestsStored;
        }
    }
    if (callback) {
        LapCompletion completion;
        completion.crossingCount = block.crossingCount;
        completion.lapTime = block.lapTime;
        completion.lap = std::move(closed);
        completion.enhanced = enhanced;
        completion.recording = recording;
        callback(std::move(completion));
    }
}

void LapRecorder::offerOriginalBest(std::optional<RecordedLap>& closed, const HallBcdTime& lapTime,
                                    bool takeLap) {
    if (library_ == nullptr || !libraryUpdates_) {
        return;
    }
    const std::uint32_t hundredths = ghostLapHundredths(lapTime);
    const std::shared_ptr<const GhostLap> held = library_->find(originalKey());
    // Laps compare by the race's own time in hundredths, not by the interpolated elapsed time. A
    // tie keeps the held ghost: 2345 against 2345 is not offered. Returning here also avoids
    // copying the samples.
    if (held && hundredths >= held->hundredths) {
        return;
    }
    GhostLap ghost;
    if (takeLap) {
        static_cast<RecordedLap&>(ghost) = std::move(*closed);
        closed.reset();
    } else {
        static_cast<RecordedLap&>(ghost) = *closed;
    }
    ghost.owner = owner_;
    ghost.track = track_;
    ghost.super = super_;
    ghost.competitionRace = competitionRace_;
    ghost.trackIdentity = trackIdentity_;
    ghost.hundredths = hundredths;
    ghost.accelerationModes = accelerationModes_;
    if (library_->offer(std::move(ghost))) {
        ++counters_.originalBestsStored;
    }
}

void LapRecorder::startLap(const LapEventBlock& block, const LapCrossingRecord& crossing) {
    timing_ = true;
    lapStartCrossingCount_ = block.crossingCount;
    // A clear during the last lap blocked updates for that lap only; from this crossing on, laps
    // can be offered again.
    libraryUpdates_ = true;
    bookUpdates_ = true;
    accelerationModes_ = 0;
    limitReached_ = false;
    bridgePhase_.reset();
    lap_.emplace();
    lap_->start = crossing;
    // The lap opens with the observation before the line and the crossing tick's own, so playback
    // has a sample on either side of the start. observeMovement already appended the crossing tick
    // to the old lap, so both laps contain it.
    if (previous_) {
        appendGhostSample(*previous_, false);
    }
    const bool restarted = previous_ && previous_->restartCounter != current_->restartCounter;
    appendGhostSample(*current_, restarted);
}

void LapRecorder::queueGhosts(const LapCrossingRecord& crossing,
                              const std::optional<EnhancedTimingSnapshot>& enhancedStart) {
    GhostPlayback original;
    original.startTime = crossing.crossingTime;
    if (pinnedOriginal_) {
        original.lap = pinnedOriginal_->lap;
    } else if (library_ != nullptr && !competitionRace_) {
        original.lap = library_->find(originalKey());
    }
    // Pushed even when there is no ghost, so the back entry always belongs to the lap just started
    // and an older ghost is not mistaken for it.
    pushPlayback(originalQueue_, std::move(original));

    if (book_ != nullptr && enhancedStart) {
        GhostPlayback entry;
        entry.startTime = enhancedStart->crossingTime;
        // A start that could not be interpolated still gets an entry, but without a recording to
        // race.
        if (enhancedStart->status == 0) {
            if (pinnedEnhanced_) {
                entry.recording = pinnedEnhanced_->recording;
            } else if (!competitionRace_) {
                if (const std::shared_ptr<const EnhancedBest> best = book_->find(enhancedKey_)) {
                    entry.recording = best->recording;
                }
            }
        }
        pushPlayback(enhancedQueue_, std::move(entry));
    }
    updatePlaybackFades();
}

void LapRecorder::attachEnhancedContext(EnhancedBestBook& book, const PersonalBestKey& key,
                                        std::shared_ptr<const PinnedEnhancedTarget> pinned) {
    key.validate();
    const bool sameRace = key.track == track_ && (key.league != 0) == super_;
    const bool pinnedFits = !pinned || (!competitionRace_ && pinned->board.track == key.track &&
                                        pinned->board.super == key.league &&
                                        pinned->compatibility == book.compatibility());
    // Nothing is assigned until every check has passed, so a refused call keeps the former book,
    // key and target. The book is held by pointer and must outlive its use here.
    if (!sameRace || !pinnedFits) {
        throw std::invalid_argument("Enhanced target differs from recording context");
    }
    book_ = &book;
    enhancedKey_ = key;
    pinnedEnhanced_ = std::move(pinned);
}

void LapRecorder::clearOriginalBest() {
    if (library_ != nullptr) {
        library_->erase(originalKey());
    }
    libraryUpdates_ = false;
    if (!pinnedOriginal_) {
        // The entries stay queued with their start times and lose only the lap. A pinned target
        // does not come from the library, so its entries are kept.
        for (GhostPlayback& entry : originalQueue_) {
            entry.lap.reset();
        }
    }
}

void LapRecorder::clearEnhancedBest() {
    if (book_ != nullptr) {
        book_->erase(enhancedKey_);
    }
    bookUpdates_ = false;
    if (!pinnedEnhanced_) {
        for (GhostPlayback& entry : enhancedQueue_) {
            entry.recording.reset();
        }
    }
}

// Nothing sets disabled_ back, so this is final for the recorder.
void LapRecorder::disable() {
    lap_.reset();
    timing_ = false;
    disabled_ = true;
}

GhostPoseReading LapRecorder::ghostPoseAt(std::int64_t time, bool interpolate,
                                          GhostQueue queue) const {
    if (queue == GhostQueue::Original) {
        GhostPoseReading reading = ghostPoseOf(originalQueue_, time, interpolate, cosineTable_);
        // The pinned target is attached only to a valid reading, so its presence means that its
        // ghost gave the pose.
        if (reading.valid) {
            reading.pinnedOriginal = pinnedOriginal_;
        }
        return reading;
    }
    GhostPoseReading reading = ghostPoseOf(enhancedQueue_, time, interpolate, cosineTable_);
    if (reading.valid) {
        reading.pinnedEnhanced = pinnedEnhanced_;
    }
    return reading;
}

}  // namespace tvn::runtime
