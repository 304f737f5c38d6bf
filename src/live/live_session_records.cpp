/*
 * Attaches recorders to the current scene after checking the race's state in the live image, and
 * turns a picture position into a race time. Enhanced recording hangs on the lap recorder, so one
 * must exist before startEnhancedRecording; calling startLapRecording again replaces the recorder
 * together with what was attached to it. startHallCapture makes a recorder only where none exists.
 * The clock and the ghost both get their time from presentationPoint, so at the same position and
 * interpolation they agree.
 */
#include <cmath>
#include <stdexcept>

#include "common/image_map/race_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "live/live_session.h"
#include "live/presentation_positions.h"
#include "records/lap/race_rules_identity.h"

// The records' side of the live session: starting the race's lap recording, Hall capture and
// Enhanced recording, and reading the clock and the ghost at a presentation position.
namespace tvn {

namespace {

struct RaceEntry {
    std::uint32_t track = 0;
    bool super = false;
    bool competition = false;
    bool localChampionship = false;
};

// Any league byte but 0 means `super`, while only the top bit of the race flags means a
// competition: 0x81 is one, 0x01 is not. One or more additional local players make a local
// championship.
RaceEntry raceEntryOf(const ChipRamImage& image) {
    return RaceEntry{image.readByte(track_address::kTrackId),
                     image.readByte(season_address::kLeague) != 0,
                     (image.readByte(race_address::kRaceFlags) & 0x80) != 0,
                     image.readByte(track_address::kAdditionalLocalPlayers) != 0};
}

}  // namespace

void stopLapRecording(NativeRaceScene& scene) {
    scene.lapObserver.disable();
    // The recorder is disabled but kept, so lapRecorderContext can still read its counters
    // afterwards.
    if (scene.lapRecorder) {
        scene.lapRecorder->disable();
    }
}

bool LiveSession::startLapRecording(runtime::GhostLibrary& library,
                                    runtime::LapRecordingContext context,
                                    std::shared_ptr<const runtime::PinnedGhostTarget> target) {
    if (scene_ == nullptr) {
        throw std::logic_error("Lap recording requires a live scene");
    }
    const RaceEntry race = raceEntryOf(scene_->state.image);
    // Comes before the context checks, so a local championship gives false even for a context that
    // would be refused.
    if (race.localChampionship) {
        return false;
    }
    if (context.track != race.track || context.super != race.super ||
        context.competitionRace != race.competition) {
        throw std::invalid_argument("Lap context differs from native race");
    }
    if (context.trackIdentity != 0 && context.trackIdentity != trackIdentity_) {
        throw std::invalid_argument("Ghost track identity differs from native data");
    }
    context.trackIdentity = trackIdentity_;
    // The new recorder is complete before it takes the old one's place, so a failing construction
    // leaves the old one in use.
    scene_->lapRecorder = std::make_unique<runtime::LapRecorder>(library, std::move(context),
                                                                 quarterCosine_, std::move(target));
    return true;
}

void LiveSession::startHallCapture(const runtime::RunIdentity& runIdentity, bool competitionRace,
                                   const runtime::HallCaptureFactory& makeSink) {
    if (scene_ == nullptr || scene_->hallCaptureStarted) {
        throw std::logic_error("Hall capture requires a new live scene");
    }
    const RaceEntry race = raceEntryOf(scene_->state.image);
    runtime::HallCaptureContext context;
    context.runIdentity = runIdentity;
    context.lapBoard = runtime::HallBoardKey{race.track, static_cast<std::uint8_t>(race.super), 0};
    context.contentId = trackIdentity_;
    context.rulesId = runtime::kRaceRulesIdentity;
    context.competitionRace = competitionRace;
    // Held locally until the sink exists too, so a throwing `makeSink` leaves no new recorder
    // behind on the scene.
    std::unique_ptr<runtime::LapRecorder> recorder;
    if (!scene_->lapRecorder) {
        recorder = runtime::LapRecorder::forTrackOnly(race.track, quarterCosine_);
    }
    runtime::HallCaptureSink sink = makeSink ? makeSink(context) : runtime::HallCaptureSink{};
    // Nothing below fails: the scene changes only now.
    if (recorder) {
        scene_->lapRecorder = std::move(recorder);
    }
    scene_->hallCapture = std::move(sink);
    scene_->hallCaptureStarted = true;
}

bool LiveSession::startEnhancedRecording(
    runtime::EnhancedBestBook& book, const runtime::PersonalBestKey& key,
    std::shared_ptr<const runtime::PinnedEnhancedTarget> target) {
    if (scene_ == nullptr) {
        throw std::logic_error("Enhanced recording requires a live scene");
    }
    const RaceEntry race = raceEntryOf(scene_->state.image);
    if (race.localChampionship) {
        return false;
    }
    // The recorder is tested first, as the attachment below needs one. The league is compared only
    // as zero or not, as in raceEntryOf. The book must carry both the session's track identity and
    // the current rules identity, so that times made on other data or rules are not set against
    // this race.
    if (!scene_->lapRecorder || key.track != race.track || (key.league != 0) != race.super ||
        book.compatibility().contentId != trackIdentity_ ||
        book.compatibility().rulesId != runtime::kRaceRulesIdentity) {
        throw std::invalid_argument("Enhanced PB context differs from native race");
    }
    scene_->lapRecorder->attachEnhancedContext(book, key, std::move(target));
    return true;
}

void LiveSession::setEnhancedTargets(const std::optional<runtime::RankedEnhancedTime>& bestLap,
                                     const std::optional<runtime::RankedEnhancedTime>& bestRace) {
    if (scene_ == nullptr || scene_->tickCount != 0) {
        throw std::logic_error("Enhanced record targets require race entry");
    }
    scene_->enhancedClock.setTargets(bestLap, bestRace);
    // The pictures before the first tick already show the targets.
    for (PresentationFrame& frame : frames_) {
        // Replaces the clock copy of every stored frame, because enhancedClockAt reads the frames
        // and not the scene's clock.
        frame.clock = runtime::EnhancedClockCopy{scene_->enhancedClock.current(), {}};
    }
    // The frame numbers have not changed, so the cache could otherwise return a canvas drawn
    // before the targets were set.
    cache_.index = -1;
}

void LiveSession::clearEnhancedPbTarget() {
    if (scene_ != nullptr && scene_->lapRecorder) {
        scene_->lapRecorder->clearEnhancedBest();
    }
}

void LiveSession::clearCareerPbGhost() {
    if (scene_ != nullptr && scene_->lapRecorder) {
        scene_->lapRecorder->clearOriginalBest();
    }
}

std::optional<runtime::LapRecorderCounters> LiveSession::lapRecorderContext() const {
    if (scene_ == nullptr || !scene_->lapRecorder) {
        return std::nullopt;
    }
    return scene_->lapRecorder->counters();
}

LiveSession::PresentationPoint LiveSession::presentationPoint(double position, bool interpolate,
                                                              const char* message) const {
    const PresentationPosition at = presentationPositionOf(position, frames_.size(), message);
    PresentationPoint point;
    point.frame = at.index;
    const PresentationFrame& frame = frames_[point.frame];
    point.time = frame.timeMicros;
    // Without `interpolate` the time stays that of the older frame, so a caller who wants the
    // newest passes position 1.0, as renderWithGhost does.
    point.blended = interpolate && at.hasNext &&
                    canInterpolatePresentationFrames(frame, frames_[point.frame + 1]);
    if (point.blended) {
        const std::int64_t next = frames_[point.frame + 1].timeMicros;
        // With frame times 1000000 and 1020000 and a fraction of 0.25, 20000 * 0.25 = 5000 is
        // added, giving 1005000. Only the difference becomes floating point, so a large race time
        // itself is not rounded.
        point.time += std::llround(static_cast<double>(next - point.time) * at.fraction);
    }
    return point;
}

runtime::EnhancedClockReading LiveSession::enhancedClockAt(double position,
                                                           bool interpolate) const {
    const PresentationPoint point =
        presentationPoint(position, interpolate, "Invalid Enhanced clock presentation position");
    const PresentationFrame& frame = frames_[point.frame];
    return runtime::EnhancedClock::stateAt(
        frame.clock, point.blended ? &frames_[point.frame + 1].clock : nullptr, point.time);
}

runtime::GhostPoseReading LiveSession::ghostPoseAt(double position, bool interpolate) const {
    // Found before the recorder is looked for, so an invalid position or an empty frame list
    // throws even when there is no ghost to read.
    const PresentationPoint point =
        presentationPoint(position, interpolate, "Invalid ghost presentation position");
    if (scene_ == nullptr || !scene_->lapRecorder) {
        return {};
    }
    return scene_->lapRecorder->ghostPoseAt(point.time, interpolate,
                                            timingCategory_ == kEnhancedTimingCategory
                                                ? runtime::GhostQueue::Enhanced
                                                : runtime::GhostQueue::Original);
}

}  // namespace tvn
