/*
 * Turns a position along the stored frames, or a view request, into a finished canvas.
 * renderLiveFrame hands a non-zero view to renderView and a blend to renderAtPosition, and
 * otherwise draws the newest frame itself; renderAtPosition falls back to renderStoredFrame when
 * there is nothing to blend. Each path ends in composeRacePicture and returns the composer's own
 * canvas, so a later composition replaces it. cache_.index and cache_.fraction name the picture
 * that canvas holds, and an index of -1 means that it may not be reused.
 */
#include <algorithm>

#include "race/live/live_session.h"
#include "race/live/presentation_positions.h"
#include "records/replay_snapshot_blend.h"
#include "render/opponent_view_blend.h"

// The live session's race pictures: which frames and which pose a request is drawn from, and
// the cache that lets a repeated request reuse the finished canvas.
namespace tvn {
namespace {

// hasNext is tested first, so index + 1 is read only when that frame exists.
bool blendable(const std::vector<PresentationFrame>& frames, const PresentationPosition& at) {
    return at.hasNext && canInterpolatePresentationFrames(frames[at.index], frames[at.index + 1]);
}

}  // namespace

void LiveSession::composeRacePicture(const RacePictureRequest& request) {
    composer_.compose(*this, request);
}

const PresentationCanvas& LiveSession::renderLiveFrame(double alpha, bool interpolate,
                                                       std::int32_t view) {
    cache_.lastInterpolate = interpolate;
    cache_.lastAlpha = std::clamp(alpha, 0.0, 1.0);
    const double a = cache_.lastAlpha;
    if (view != 0) {
        PresentationViewRequest request;
        request.view = view;
        // Without interpolation the view is asked for at position 1.0, one whole frame past the
        // oldest stored one, so the alpha has no influence on the pose.
        return renderView(interpolate ? a : 1.0, request);
    }
    if (interpolate) {
        return renderAtPosition(a);
    }
    // back() on an empty vector is undefined, so this path makes the check that
    // presentationPositionOf makes for the others.
    if (frames_.empty()) {
        throw std::invalid_argument("Invalid replay presentation position");
    }
    // The newest frame as captured; the alpha still picks the wheel sprites' field.
    const PresentationFrame& newest = frames_.back();
    // This picture carries the alpha as its fraction, so it differs from what renderStoredFrame
    // draws for the same frame and stays out of the cache.
    cache_.index = -1;
    composeRacePicture({newest.pose, newest.drawList, newest.track.get(), &newest, a, true, 0,
                        nullptr, nullptr, nullptr});
    return composer_.canvas();
}

const PresentationCanvas& LiveSession::renderAtPosition(double position) {
    const PresentationPosition at =
        presentationPositionOf(position, frames_.size(), "Invalid replay presentation position");
    // A pair that cannot be blended loses its fraction: position 0.25 with a restart between the
    // two frames draws the older one whole.
    if (at.fraction < kMinimumBlendFraction || !blendable(frames_, at)) {
        return renderStoredFrame(static_cast<std::uint32_t>(at.index));
    }
    // The doubles are compared exactly, so only the identical position reuses the canvas. A
    // fraction here is at least 1e-9 and cannot match the 0.0 that marks a stored frame.
    if (cache_.index == static_cast<std::int32_t>(at.index) && cache_.fraction == at.fraction) {
        return composer_.canvas();
    }
    const PresentationFrame& base = frames_[at.index];
    const PresentationFrame& next = frames_[at.index + 1];
    const PresentationPose pose =
        runtime::interpolateReplaySnapshots(base.pose, next.pose, at.fraction, quarterCosine_);
    std::optional<OpponentViewRecord> opponent;
    // An opponent missing from either frame has no second record to blend with, and the track is
    // then rebuilt without one.
    if (base.opponentPresent != 0 && next.opponentPresent != 0) {
        opponent =
            blendOpponentViewRecords(base.opponent, next.opponent, pose.observer, at.fraction);
    }
    // The captured draw list belongs to the captured pose, so a blended pose needs its own. The
    // zeros keep the unwidened view.
    const TrackDrawList list = rebuildNearTrackForView(*this, pose, base, opponent, 0, 0, 0);
    // A composition that fails leaves a half-drawn canvas: it must not be named by the cache.
    cache_.index = -1;
    composeRacePicture(
        {pose, list, base.track.get(), &base, at.fraction, true, 0, &next, nullptr, nullptr});
    cache_.index = static_cast<std::int32_t>(at.index);
    cache_.fraction = at.fraction;
    return composer_.canvas();
}

const PresentationCanvas& LiveSession::renderStoredFrame(std::uint32_t index) {
    if (cache_.index == static_cast<std::int32_t>(index) && cache_.fraction == 0.0) {
        return composer_.canvas();
    }
    // at() throws std::out_of_range for an index past the stored frames, before the cache or the
    // canvas is touched.
    const PresentationFrame& frame = frames_.at(index);
    cache_.index = -1;
    composeRacePicture({frame.pose, frame.drawList, frame.track.get(), &frame, 0.0, true, 0,
                        nullptr, nullptr, nullptr});
    cache_.index = static_cast<std::int32_t>(index);
    cache_.fraction = 0.0;
    return composer_.canvas();
}

const PresentationCanvas& LiveSession::renderView(
    double position, const PresentationViewRequest& request,
    const std::optional<runtime::GhostPose>& ghost,
    const std::optional<GhostFadeSettings>& settings) {
    // The cache knows only a frame and a fraction. A ghost, another view, a moved camera or a
    // hidden cockpit would not show in it, so just the plain request may go the cached way.
    if (!ghost.has_value() && request.view == 0 && !request.movesCamera() && request.cockpit != 0) {
        return renderAtPosition(position);
    }
    const PresentationViewLayout layout = presentationViewLayout(request.view);
    const PresentationPosition at =
        presentationPositionOf(position, frames_.size(), "Invalid presentation view position");
    const PresentationFrame& base = frames_[at.index];
    const bool blends = blendable(frames_, at);
    double fraction = blends ? at.fraction : 0.0;
    // The same threshold as the original view's: from 1e-9 on the pose is blended.
    const PresentationFrame* next =
        blends && fraction >= kMinimumBlendFraction ? &frames_[at.index + 1] : nullptr;
    PresentationPose pose = next != nullptr ? runtime::interpolateReplaySnapshots(
                                                  base.pose, next->pose, fraction, quarterCosine_)
                                            : base.pose;
    // The displacement follows the blend and precedes the opponent and the track list, because
    // both are worked out from the final pose.
    pose = applyObserverCameraDisplacement(pose, request, quarterCosine_);
    // Not set again below: a later renderAtPosition must not take this canvas for the plain
    // picture of the same position.
    cache_.index = -1;

    const runtime::GhostPose* ghostPose = ghost.has_value() ? &*ghost : nullptr;
    const GhostFadeSettings* ghostSettings = settings.has_value() ? &*settings : nullptr;
    // The captured draw list still fits an unmoved camera in the normal view, so it is used as it
    // is, with or without a ghost or cockpit.
    if (request.view == 0 && !request.movesCamera() && fraction < kMinimumBlendFraction) {
        composeRacePicture({pose, base.drawList, base.track.get(), &base, 0.0, request.cockpit != 0,
                            0, nullptr, ghostPose, ghostSettings});
        return composer_.canvas();
    }
    // With no next frame the base stands in as its own partner, so the opponent's record is still
    // worked out for the moved observer.
    const PresentationFrame& partner = next != nullptr ? *next : base;
    std::optional<OpponentViewRecord> opponent;
    if (base.opponentPresent != 0 && partner.opponentPresent != 0) {
        opponent =
            blendOpponentViewRecords(base.opponent, partner.opponent, pose.observer, fraction);
    }
    const TrackDrawList list =
        rebuildNearTrackForView(*this, pose, base, opponent, layout.viewport.padding,
                                layout.topExtension, layout.viewport.extraHeight);
    composeRacePicture({pose, list, base.track.get(), &base, fraction, request.cockpit != 0,
                        request.view, next, ghostPose, ghostSettings});
    return composer_.canvas();
}

}  // namespace tvn
