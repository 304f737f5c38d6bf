#include "live/race_picture_composer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "live/live_session.h"
#include "records/enhanced/enhanced_clock_drawing.h"
#include "render/cockpit/cockpit_layers.h"
#include "render/cockpit/cockpit_picture.h"
#include "render/far/mountains_projection.h"
#include "render/layers/prepared_buffer.h"
#include "render/layers/race_layers.h"
#include "render/track/race_frame_assembly.h"

namespace tvn {
namespace {

RenderPalette renderPaletteOf(const PaletteColours& colours) {
    RenderPalette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = static_cast<std::int32_t>(colours[i]);
    }
    return palette;
}

// The view whose cage plan a wide canvas of this size uses. std::invalid_argument "Invalid
// widescreen frame canvas" for a canvas that is no wide view's.
PresentationView cagePlanView(std::size_t canvasPixels) {
    const std::optional<PresentationView> view = wideViewOfCanvas(canvasPixels);
    if (!view) {
        throw std::invalid_argument("Invalid widescreen frame canvas");
    }
    return *view;
}

}  // namespace

void RacePictureComposer::prepare(const PresentationAssets& assets, std::uint64_t generation) {
    // The widest view's buffers hold every other view's: prepared for it, a race's first
    // picture in any view only shrinks them or keeps them as they are.
    const PresentationViewLayout layout = presentationViewEntry(widestPresentationView()).layout;
    const std::size_t canvasPixels = static_cast<std::size_t>(layout.canvasWidth) * kCanvasHeight;
    // The canvas keeps the last race's picture; a session's first race starts from black.
    if (canvas_.empty()) {
        canvas_.assign(canvasPixels, 0);
        canvasWidth_ = layout.canvasWidth;
    }
    reserveWritten(canvas_, canvasPixels);
    reserveWritten(wideLayer_, canvasPixels);
    layer_.assign(kOriginalCanvasPixels, kTransparentPixel);
    layerClear_ = true;
    chainLayer_.assign(kOriginalCanvasPixels, kTransparentPixel);
    prepareTrackRenderer(renderer_, layout.viewport);
    prepareGhostBuffers(ghostBuffers_, layout.viewport);
    for (const PresentationViewEntry& entry : kPresentationViews) {
        const WidescreenFrame& frame = assets.wideFrame(entry.view);
        const std::size_t pixels = frame.indices.size();
        if (!entry.layout.wide ||
            pixels != static_cast<std::size_t>(entry.layout.canvasWidth) * kCanvasHeight) {
            continue;
        }
        // New assets are always compared in full: a generation given here may be one that
        // other assets had before, when their race failed to begin.
        const std::uint32_t slot = presentationViewNumber(entry.view);
        cagePlanGenerations_[slot].reset();
        WidescreenCagePlan& plan = cagePlans_[slot];
        if (!plan.matches(frame, assets.palette, pixels)) {
            plan.rebuild(frame, assets.palette, pixels);
        }
        cagePlanGenerations_[slot] = generation;
    }
}

void RacePictureComposer::compose(const LiveSession& session, const RacePictureRequest& request) {
    const PresentationViewLayout layout = presentationViewLayout(request.view);
    canvasWidth_ = layout.canvasWidth;
    prepareCanvas(request, layout, session.presentationAssets());
    drawScene(session, request, layout.viewport);

    // The objects as the pose places them (blended between ticks), with the base frame's
    // damage strip and animation frames.
    SoftwareObjectFrame objects;
    if (request.base != nullptr) {
        objects = objectsAtPose(request.base->objects, request.pose);
    } else {
        objects = objectsAtPose(SoftwareObjectFrame{}, request.pose);
    }

    // The layers of the original 320 x 200 picture go to the canvas itself in the narrow views;
    // the wide views draw them on a layer that is centred at the end.
    PresentationCanvas& target = layout.wide ? layer_ : canvas_;
    if (layout.wide) {
        // Each wide picture leaves the layer transparent as it centres it; from here on it is
        // drawn on, and only centring it clears it again (a throw leaves it to be cleared).
        if (!layerClear_) {
            layer_.assign(std::size_t{320} * kCanvasHeight, kTransparentPixel);
        }
        layerClear_ = false;
    }
    if (request.cockpit) {
        drawCockpit(session, request, layout, objects);
    }
    drawFrameLayers(session, request, layout, objects, target);
    if (layout.wide) {
        moveCentredForeground(layer_, canvas_);
        layerClear_ = true;
    }
}

void RacePictureComposer::prepareCanvas(const RacePictureRequest& request,
                                        const PresentationViewLayout& layout,
                                        const PresentationAssets& assets) {
    const RenderViewport& viewport = layout.viewport;
    const std::size_t canvasPixels = static_cast<std::size_t>(canvasWidth_) * kCanvasHeight;
    if (request.cockpit && !layout.wide) {
        drawOriginalBackground(assets, canvas_);
    } else if (viewport.fullWidth && viewport.width() == canvasWidth_ &&
               viewport.height() == static_cast<std::int32_t>(kCanvasHeight)) {
        // The 3D area covers the canvas and its sky and ground paint every pixel of it.
        canvas_.resize(canvasPixels);
    } else {
        canvas_.assign(canvasPixels, 0);
    }
}

void RacePictureComposer::drawScene(const LiveSession& session, const RacePictureRequest& request,
                                    const RenderViewport& viewport) {
    const PresentationAssets& assets = session.presentationAssets();
    const PresentationPose& pose = request.pose;
    const ObserverTransform& observer = pose.observer;
    const PolarTables tables = session.renderTables();
    std::optional<GhostRenderResult> ghost;
    if (request.ghost != nullptr && request.ghostSettings != nullptr) {
        ghost = renderGhostCar(ghostBuffers_, *request.ghost, *request.ghostSettings, observer,
                               tables, viewport);
    }
    const bool ghostDrawn = ghost.has_value() && ghost->covered;

    const LiveTrackPresentation& material = session.trackPresentation();
    const MountainProjection mountains =
        projectMountains(material.mountains, pose.yaw, observer, viewport.padding);
    const TrackProgressData& trackData =
        request.track != nullptr ? request.track->track : session.trackProgress();
    const TrackMesh& mesh = request.track != nullptr ? request.track->mesh : material.mesh;
    const std::vector<SidewallQuad>& sidewalls =
        request.track != nullptr ? request.track->sidewalls : material.sidewalls;
    // Under a shown ghost the road's commands carry the quads the ghost is tested against.
    if (ghostDrawn) {
        attachGhostDepth(request.drawList, trackData,
                         {pose.cameraX, pose.cameraY, pose.cameraZ, pose.pitch, pose.yaw, pose.roll,
                          pose.cameraHeight},
                         observer, ghostDrawList_);
    }
    const RenderPalette palette = renderPaletteOf(assets.palette);
    const TrackViewScene scene{mesh,
                               sidewalls,
                               mountains,
                               observer,
                               tables,
                               palette,
                               ghostDrawn ? &ghostDrawList_ : &request.drawList};
    renderTrackView(
        renderer_, scene, canvas_, viewport,
        TrackViewGhost{ghostDrawn, ghostDrawn ? ghost->coverage(ghostBuffers_) : std::nullopt,
                       ghostDrawn ? ghost->box : ViewportBox{}});
    if (ghost.has_value()) {
        compositeGhost(
            ghostBuffers_, *ghost, canvas_, renderer_.surfaceMask,
            ghostDrawn ? std::optional<std::span<const float>>(renderer_.depth) : std::nullopt);
    }
}

void RacePictureComposer::drawCockpit(const LiveSession& session, const RacePictureRequest& request,
                                      const PresentationViewLayout& layout,
                                      const SoftwareObjectFrame& objects) {
    const PresentationAssets& assets = session.presentationAssets();
    if (request.view == PresentationView::Extended) {
        compositeCockpitExterior(assets, canvas_);
    } else if (layout.wide && paletteMode_) {
        wideLayer_.assign(canvas_.size(), kTransparentPixel);
        fillWidescreenFrame(assets, wideLayer_);
        drawCockpitBody(assets, objects, layer_, true);
        compositeCentredForeground(layer_, wideLayer_);
        blendTranslucentCage(assets, wideLayer_, canvas_, paletteMode_);
        layer_.assign(std::size_t{320} * kCanvasHeight, kTransparentPixel);
    } else if (layout.wide) {
        // The frame's colours and alphas are the race's; only the cockpit body changes.
        // While the session's assets stay the same, the plan's frame was found equal to
        // theirs already and only the palette (swapped for a palette picture) can differ.
        const PresentationView view = cagePlanView(canvas_.size());
        const std::uint32_t slot = presentationViewNumber(view);
        const WidescreenFrame& frame = assets.wideFrame(view);
        WidescreenCagePlan& plan = cagePlans_[slot];
        std::optional<std::uint64_t>& checked = cagePlanGenerations_[slot];
        const std::uint64_t generation = session.presentationAssetsGeneration();
        if (checked != generation || !plan.matchesPalette(assets.palette, canvas_.size())) {
            checked.reset();
            if (!plan.matches(frame, assets.palette, canvas_.size())) {
                plan.rebuild(frame, assets.palette, canvas_.size());
            }
            checked = generation;
        }
        drawCockpitBody(assets, objects, layer_, true);
        plan.blend(layer_, canvas_);
    }
}

void RacePictureComposer::drawFrameLayers(const LiveSession& session,
                                          const RacePictureRequest& request,
                                          const PresentationViewLayout& layout,
                                          const SoftwareObjectFrame& objects,
                                          PresentationCanvas& target) {
    const PresentationAssets& assets = session.presentationAssets();
    const PresentationFrame* base = request.base;
    const PresentationFrame* next = request.next;
    if (base != nullptr) {
        const ParticleList particles =
            next != nullptr
                ? interpolateParticles(base->particles, next->particles, request.fraction)
                : base->particles;
        drawParticles(assets, session.dustAnimationTable(), particles, base->particlePhase, target);
        if (request.cockpit) {
            if (next != nullptr) {
                if (chainLayer_.size() != kOriginalCanvasPixels) {
                    chainLayer_.assign(kOriginalCanvasPixels, kTransparentPixel);
                }
                drawChainObjectsInterpolated(assets, base->chainObjects, next->chainObjects,
                                             request.fraction, target, chainLayer_);
            } else {
                drawChainObjects(assets, base->chainObjects, target);
            }
        }
    }
    if (request.cockpit) {
        drawCockpitWheelsAndFlames(assets, objects, target,
                                   request.view != PresentationView::Original, !layout.wide);
    }
    if (base != nullptr && request.cockpit) {
        paintPanel(session, request, target);
        // The sub-tick field the wheel sprites show: 0 at the older frame, 6 at the newer.
        const auto slot =
            static_cast<std::size_t>(std::min(6.0, std::floor(6.0 * request.fraction + 1e-9)));
        const WheelSpritePlacements placements =
            next != nullptr
                ? interpolateWheelSprites(base->wheelPlacements, next->wheelPlacements,
                                          base->objects, next->objects, request.fraction)
                : base->wheelPlacements;
        if (!paletteMode_) {
            drawWheelSprites(session.wheelSprites(), placements, base->wheelSlots.at(slot), target);
        }
        drawRaceMessageOverlay(session.scene()->startImage, assets, base->message, target, false);
    }
}

void RacePictureComposer::paintPanel(const LiveSession& session, const RacePictureRequest& request,
                                     PresentationCanvas& target) const {
    const PresentationAssets& assets = session.presentationAssets();
    const PresentationFrame& base = *request.base;
    const PresentationFrame* next = request.next;
    const PanelRows& captured = base.panelRows[session.panelVariant()];
    if (session.timingCategory() != kEnhancedTimingCategory) {
        paintPanelRows(captured, assets.palette, target);
        return;
    }
    // The clock is drawn on a copy: the frame keeps its rows as captured.
    PanelRows rows = captured;
    std::int64_t time = base.timeMicros;
    if (next != nullptr) {
        time += std::llround(static_cast<double>(next->timeMicros - time) * request.fraction);
    }
    runtime::drawEnhancedClock(rows, assets.cockpitFont,
                               runtime::EnhancedClock::stateAt(
                                   base.clock, next != nullptr ? &next->clock : nullptr, time));
    paintPanelRows(rows, assets.palette, target);
}

}  // namespace tvn
