/*
 * Turns a requested position and view into the pose, draw list and frames that one picture on the
 * composer's canvas is made from. Live requests pass from renderLiveFrame to renderAtPosition,
 * which hands unblended positions to renderStoredFrame; other views, moved cameras and ghosts go
 * through renderView. The cache names a canvas by frame index and fraction only, so it is emptied
 * before a composition and filled only for plain pictures of the original view. It compares no
 * frame contents, so code that changes the stored frames must empty it too.
 */
#include <algorithm>
#include <stdexcept>

#include "common/image_map/race_addresses.h"
#include "live/live_session.h"
#include "live/presentation_positions.h"
#include "picture/native_game_messages.h"
#include "records/ghost/replay_snapshot_blend.h"
#include "render/cars/opponent_view_blend.h"
#include "render/cockpit/cockpit_layers.h"

// The live session's race pictures: which frames and which pose a request is drawn from, and
// the cache that lets a repeated request reuse the finished canvas.
namespace tvn {
namespace {

// The next frame is looked at only when the position has one: `hasNext` is tested first, so `index
// + 1` never reads beyond the stored frames. Two neighbours that may not be blended give an
// unblended result.
PresentationBlend blendAt(const std::vector<PresentationFrame>& frames, double position,
                          const char* message) {
    const PresentationPosition at = presentationPositionOf(position, frames.size(), message);
    return presentationBlendOf(
        at, at.hasNext && canInterpolatePresentationFrames(frames[at.index], frames[at.index + 1]));
}

constexpr std::size_t kMessageBoxObject = 51;

// The ghost car of a personal best: at most this share of its colour, invisible nearer than
// the fade start and at full strength from the fade end on (world units from the observer).
constexpr double kGhostOpacityScale = 0.36;
constexpr double kGhostFadeStart = 10.0;
constexpr double kGhostFadeEnd = 24.0;

// The front end's message boxes while a palette picture is taken: the race's four entries from
// offset 60.
constexpr std::uint32_t kRaceMessageFirstEntry = 60;
constexpr std::uint32_t kRaceMessageCount = 4;

// The message box and the front end's message text over a picture: on the canvas in the narrow
// views, on the 320-wide layer centred over it in the wide ones.
void drawMessageBoxes(const ChipRamImage& live, const PresentationAssets& assets,
                      std::uint32_t firstEntry, std::uint32_t count, PresentationView view,
                      RacePictureComposer& composer) {
    const bool wide = presentationViewLayout(view).wide;
    PresentationCanvas& target = wide ? composer.layer() : composer.canvas();
    if (wide) {
        // The layer keeps what was drawn on it before; without this clearing, old pixels would be
        // composited over the picture along with the box.
        target.assign(std::size_t{320} * kCanvasHeight, kTransparentPixel);
    }
    const SoftwareObjectFrame objects = captureSoftwareObjects(live.bytes());
    drawSoftwareObject(assets, kMessageBoxObject, objects.placements[kMessageBoxObject], target);
    drawNativeGameMessages(live, target, assets.palette, firstEntry, count,
                           live.readByte(race_address::kFinishBlink) != 0);
    if (wide) {
        compositeCentredForeground(target, composer.canvas());
    }
}

}  // namespace

void LiveSession::composeRacePicture(const RacePictureRequest& request) {
    composer_.compose(*this, request);
}

const PresentationCanvas& LiveSession::renderLiveFrame(double alpha, bool interpolate,
                                                       PresentationView view) {
    // Kept for renderPaletteCanvas, which repeats the last live picture. An alpha of 1.3 is kept
    // as 1.0.
    cache_.lastInterpolate = interpolate;
    cache_.lastAlpha = std::clamp(alpha, 0.0, 1.0);
    const double a = cache_.lastAlpha;
    if (view != PresentationView::Original) {
        PresentationViewRequest request;
        request.view = view;
        return renderView(interpolate ? a : 1.0, request);
    }
    if (interpolate) {
        return renderAtPosition(a);
    }
    if (frames_.empty()) {
        throw std::invalid_argument("Invalid replay presentation position");
    }
    // The newest frame as captured; the alpha still picks the wheel sprites' field.
    const PresentationFrame& newest = frames_.back();
    // This picture stays unnamed: it is composed with the fraction `a`, whereas renderStoredFrame
    // composes the same frame with 0.0, so the two may show different wheel sprites.
    cache_.index = -1;
    composeRacePicture({newest.pose, newest.drawList, newest.track.get(), &newest, a, true,
                        PresentationView::Original, nullptr, nullptr, nullptr});
    return composer_.canvas();
}

const PresentationCanvas& LiveSession::renderAtPosition(double position) {
    const PresentationBlend at = blendAt(frames_, position, "Invalid replay presentation position");
    if (!at.blended) {
        return renderStoredFrame(static_cast<std::uint32_t>(at.index));
    }
    // The fractions are compared exactly, so only a repeat of the same position reuses the canvas;
    // 0.25 after 0.26 is drawn anew.
    if (cache_.index == static_cast<std::int32_t>(at.index) && cache_.fraction == at.fraction) {
        return composer_.canvas();
    }
    const PresentationFrame& base = frames_[at.index];
    const PresentationFrame& next = frames_[at.index + 1];
    const PresentationPose pose =
        runtime::interpolateReplaySnapshots(base.pose, next.pose, at.fraction, quarterCosine_);
    std::optional<OpponentViewRecord> opponent;
    if (base.opponentPresent != 0 && next.opponentPresent != 0) {
        opponent =
            blendOpponentViewRecords(base.opponent, next.opponent, pose.observer, at.fraction);
    }
    // The captured draw list belongs to the base frame's own pose, so the near track is worked out
    // again for the blended one. The three zeros are the padding, top extension and extra height
    // that renderView takes from a view's layout.
    const TrackDrawList list = rebuildNearTrackForView(*this, pose, base, opponent, 0, 0, 0);
    // A composition that fails leaves a half-drawn canvas: it must not be named by the cache.
    cache_.index = -1;
    composeRacePicture({pose, list, base.track.get(), &base, at.fraction, true,
                        PresentationView::Original, &next, nullptr, nullptr});
    cache_.index = static_cast<std::int32_t>(at.index);
    cache_.fraction = at.fraction;
    return composer_.canvas();
}

const PresentationCanvas& LiveSession::renderStoredFrame(std::uint32_t index) {
    if (cache_.index == static_cast<std::int32_t>(index) && cache_.fraction == 0.0) {
        return composer_.canvas();
    }
    const PresentationFrame& frame = frames_.at(index);
    cache_.index = -1;
    composeRacePicture({frame.pose, frame.drawList, frame.track.get(), &frame, 0.0, true,
                        PresentationView::Original, nullptr, nullptr, nullptr});
    cache_.index = static_cast<std::int32_t>(index);
    cache_.fraction = 0.0;
    return composer_.canvas();
}

const PresentationCanvas& LiveSession::renderView(
    double position, const PresentationViewRequest& request,
    const std::optional<runtime::GhostPose>& ghost,
    const std::optional<GhostFadeSettings>& settings) {
    // A request with nothing special in it takes the cached path. Fade settings without a ghost do
    // not count as special and are ignored there.
    if (!ghost.has_value() && request.view == PresentationView::Original &&
        !request.movesCamera() && request.cockpit != 0) {
        return renderAtPosition(position);
    }
    const PresentationViewLayout layout = presentationViewLayout(request.view);
    const PresentationBlend at = blendAt(frames_, position, "Invalid presentation view position");
    const PresentationFrame& base = frames_[at.index];
    const PresentationFrame* next = at.blended ? &frames_[at.index + 1] : nullptr;
    PresentationPose pose = next != nullptr
                                ? runtime::interpolateReplaySnapshots(base.pose, next->pose,
                                                                      at.fraction, quarterCosine_)
                                : base.pose;
    pose = applyObserverCameraDisplacement(pose, request, quarterCosine_);
    // The cache has no place for a view, a camera or a ghost, so a picture made below cannot be
    // named. The position and displacement steps come earlier, so a refusal by them leaves the
    // previous canvas and its name intact.
    cache_.index = -1;

    const runtime::GhostPose* ghostPose = ghost.has_value() ? &*ghost : nullptr;
    const GhostFadeSettings* ghostSettings = settings.has_value() ? &*settings : nullptr;
    // The pose is still the captured one, so the frame's own draw list fits and only the ghost or
    // the cockpit differs from a stored picture.
    if (request.view == PresentationView::Original && !request.movesCamera() && !at.blended) {
        composeRacePicture({pose, base.drawList, base.track.get(), &base, 0.0, request.cockpit != 0,
                            PresentationView::Original, nullptr, ghostPose, ghostSettings});
        return composer_.canvas();
    }
    // Without a next frame the base is its own partner: blending the opponent with itself still
    // gives a record for the displaced observer.
    const PresentationFrame& partner = next != nullptr ? *next : base;
    std::optional<OpponentViewRecord> opponent;
    if (base.opponentPresent != 0 && partner.opponentPresent != 0) {
        opponent =
            blendOpponentViewRecords(base.opponent, partner.opponent, pose.observer, at.fraction);
    }
    const TrackDrawList list =
        rebuildNearTrackForView(*this, pose, base, opponent, layout.viewport.padding,
                                layout.topExtension, layout.viewport.extraHeight);
    composeRacePicture({pose, list, base.track.get(), &base, at.fraction, request.cockpit != 0,
                        request.view, next, ghostPose, ghostSettings});
    return composer_.canvas();
}

const PresentationCanvas& LiveSession::renderWithGhost(double position, bool interpolate,
                                                       PresentationView view) {
    const double at = interpolate ? position : 1.0;
    // The ghost is played by the scene's lap recorder; without one there is no ghost to show.
    const runtime::GhostPoseReading ghost = ghostPoseAt(at, interpolate);
    // The negated comparison makes an opacity that is not a number count as no ghost too.
    if (!ghost.valid || !(ghost.opacity > 0.0)) {
        return renderLiveFrame(position, interpolate, view);
    }
    cache_.lastAlpha = position;
    cache_.lastInterpolate = interpolate;
    PresentationViewRequest request;
    request.view = view;
    // A reading with opacity 0.5 gets a strength of 0.5 * 0.36 = 0.18.
    return renderView(
        at, request, ghost.pose,
        GhostFadeSettings{ghost.opacity * kGhostOpacityScale, kGhostFadeStart, kGhostFadeEnd});
}

const PresentationCanvas& LiveSession::renderWithNativeOverlay(std::uint32_t firstEntry,
                                                               std::uint32_t count, double position,
                                                               bool interpolate,
                                                               PresentationView view,
                                                               bool withGhost) {
    cache_.index = -1;
    if (withGhost) {
        renderWithGhost(position, interpolate, view);
    } else {
        renderLiveFrame(position, interpolate, view);
    }
    // The call above may have named the canvas. The boxes are about to change it, and a later
    // request for the same position would otherwise get them too.
    cache_.index = -1;
    drawMessageBoxes(scene_->state.image, presentationAssets_, firstEntry, count, view, composer_);
    return composer_.canvas();
}

PaletteCanvas LiveSession::renderPaletteCanvas(bool withNativeOverlay, PresentationView view) {
    const PaletteColours colours = presentationAssets_.palette;
    // Whatever happens, the session leaves with its colours and an empty cache.
    struct Restore {
        LiveSession& session;
        PaletteColours colours;
        // Also runs when a composition or the pixel check throws. The returned values are a
        // separate canvas, so restoring the session does not alter them.
        ~Restore() {
            session.presentationAssets_.palette = colours;
            session.composer_.setPaletteMode(false);
            session.cache_.index = -1;
        }
    } restore{*this, colours};
    composer_.setPaletteMode(true);
    // Each entry becomes its own index, so a pixel drawn through entry 7 has the value 7.
    for (std::uint32_t i = 0; i < 16; ++i) {
        presentationAssets_.palette[i] = i;
    }
    // A canvas that is still named holds real colours, and renderStoredFrame would return it as it
    // is.
    cache_.index = -1;
    if (withNativeOverlay) {
        renderLiveFrame(cache_.lastAlpha, cache_.lastInterpolate, view);
        drawMessageBoxes(scene_->state.image, presentationAssets_, kRaceMessageFirstEntry,
                         kRaceMessageCount, view, composer_);
    } else if (view != PresentationView::Original) {
        PresentationViewRequest request;
        request.view = view;
        renderView(1.0, request);
    } else {
        renderStoredFrame(1);
    }
    const bool wide = presentationViewLayout(view).wide;
    const PresentationCanvas& canvas = composer_.canvas();
    PaletteCanvas values(canvas.size());
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        const std::uint32_t v = canvas[i];
        // Values 0 to 15 pass in any view, 256 to 767 only in the wide ones: 300 is accepted there
        // but refused in a narrow one, and 16 to 255 are refused everywhere. Everything accepted
        // fits 16 bits.
        if (v > 15 && !(wide && v >= 256 && v < 768)) {
            throw std::logic_error("Native race renderer emitted a non-palette pixel");
        }
        values[i] = static_cast<std::uint16_t>(v);
    }
    return values;
}

}  // namespace tvn
