/*
 * Draws one race picture into the composer's canvas. The ghost car is rendered first into its own
 * buffers, because its result decides whether the road needs depth data and its coverage is handed
 * to the track renderer; the track view follows, and the ghost is laid over it last. The buffers,
 * the renderer and the canvas are members reused from picture to picture, so the order of the
 * steps matters.
 */
#include "race/live/race_picture_composer.h"

#include <algorithm>

#include "race/live/live_session.h"
#include "render/mountains_projection.h"
#include "render/race_frame_assembly.h"

namespace tvn {
namespace {

// In palette mode each entry is its own number, so entry 5 paints 5 and not colours[5].
RenderPalette palettePainting(const std::array<std::uint32_t, 16>& colours, bool paletteMode) {
    RenderPalette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] =
            paletteMode ? static_cast<std::int32_t>(i) : static_cast<std::int32_t>(colours[i]);
    }
    return palette;
}

}  // namespace

void RacePictureComposer::compose(const LiveSession& session, const RacePictureRequest& request) {
    const PresentationViewLayout layout = presentationViewLayout(request.view);
    const RenderViewport& viewport = layout.viewport;
    canvasWidth_ = layout.canvasWidth;
    // The width depends on the view, so the canvas is sized and cleared anew and nothing of the
    // previous picture remains.
    canvas_.assign(static_cast<std::size_t>(canvasWidth_) * kCanvasHeight, 0);

    const PresentationPose& pose = request.pose;
    const ObserverTransform& observer = pose.observer;
    const PolarTables tables = session.renderTables();

    std::optional<GhostRenderResult> ghost;
    // A ghost needs both its pose and its settings; with either missing the picture is drawn
    // without one.
    if (request.ghost != nullptr && request.ghostSettings != nullptr) {
        ghost = renderGhostCar(ghostBuffers_, *request.ghost, *request.ghostSettings, observer,
                               tables, viewport);
    }
    const bool ghostDrawn = ghost.has_value() && ghost->covered;

    const LiveTrackPresentation& material = session.trackPresentation();
    const MountainProjection mountains =
        projectMountains(material.mountains, pose.yaw, observer, viewport.padding);
    // Progress data, mesh and sidewalls all come from the frame's track, or all from the session,
    // so they describe the same track.
    const TrackProgressData& trackData =
        request.track != nullptr ? request.track->track : session.trackProgress();
    const TrackMesh& mesh = request.track != nullptr ? request.track->mesh : material.mesh;
    const std::vector<SidewallQuad>& sidewalls =
        request.track != nullptr ? request.track->sidewalls : material.sidewalls;

    // Under a shown ghost the road's commands carry the quads the ghost is tested against.
    std::optional<TrackDrawList> withDepth;
    if (ghostDrawn) {
        withDepth = attachGhostDepth(request.drawList, trackData,
                                     {pose.cameraX, pose.cameraY, pose.cameraZ, pose.pitch,
                                      pose.yaw, pose.roll, pose.cameraHeight},
                                     observer);
    }
    const RenderPalette palette = palettePainting(session.presentationPalette(), paletteMode_);
    // The scene keeps a pointer into withDepth, which must therefore outlive the renderTrackView
    // call.
    const TrackViewScene scene{mesh,
                               sidewalls,
                               mountains,
                               observer,
                               tables,
                               palette,
                               withDepth.has_value() ? &*withDepth : &request.drawList};
    renderTrackView(
        renderer_, scene, canvas_, viewport,
        TrackViewGhost{ghostDrawn, ghostDrawn ? ghost->coverage(ghostBuffers_) : std::nullopt});
    // This has to follow renderTrackView, whose surface mask and depth it reads. A ghost that is
    // not covered still comes here, but without the depth.
    if (ghost.has_value()) {
        compositeGhost(
            ghostBuffers_, *ghost, canvas_, renderer_.surfaceMask,
            ghostDrawn ? std::optional<std::span<const float>>(renderer_.depth) : std::nullopt);
    }
}

}  // namespace tvn
