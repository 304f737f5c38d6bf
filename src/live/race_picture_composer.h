#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "live/presentation_frame.h"
#include "records/ghost/ghost_pose.h"
#include "render/cars/ghost_car.h"
#include "render/layers/widescreen_cage_blend.h"
#include "render/presentation/presentation_canvas.h"
#include "render/presentation/presentation_view.h"
#include "render/track/track_renderer.h"

namespace tvn {

class LiveSession;

// What one race picture is composed from: a pose and its draw list, the frames it lies
// between, and what to draw over the 3D scene.
struct RacePictureRequest {
    const PresentationPose& pose;
    const TrackDrawList& drawList;
    const runtime::TrackPresentationSnapshot* track = nullptr;  // the moving bridge's, or none
    const PresentationFrame* base = nullptr;
    double fraction = 0.0;
    bool cockpit = true;
    PresentationView view = PresentationView::Original;
    const PresentationFrame* next = nullptr;
    const runtime::GhostPose* ghost = nullptr;
    const GhostFadeSettings* ghostSettings = nullptr;
};

// The live session's picture state, kept from picture to picture so that composing allocates
// only small vectors: the canvas, the two layers, the renderer's and the ghost's buffers.
class RacePictureComposer {
public:
    // Draws the picture into the canvas, resized to the view's width: the 3D scene (sky,
    // ground, mountains, road, the original near and far track and the opponent, the ghost car),
    // then the cockpit and the 2D layers. What the renderers and layers raise passes through
    // and leaves the canvas partly drawn.
    void compose(const LiveSession& session, const RacePictureRequest& request);

    // Called as a race begins, so that its first picture in any view costs no more than the
    // others: the renderer's and the ghost's buffers sized for the widest view and cleared, the
    // layers ready, room for the widest picture in the canvas (which keeps the last race's
    // picture, or is a black one before the session's first) and the cage plans of every wide
    // view. A frame of the wrong size gets no plan here; its picture refuses it as before.
    // `generation` is the one the session gives these assets (presentationAssetsGeneration): while
    // it stays, the plans' frames are not compared again.
    void prepare(const PresentationAssets& assets, std::uint64_t generation);

    PresentationCanvas& canvas() { return canvas_; }
    const PresentationCanvas& canvas() const { return canvas_; }
    std::int32_t canvasWidth() const { return canvasWidth_; }
    // The 320-wide layer the 2D layers of a wide picture are drawn on before they are centred.
    // Whoever takes it may draw on it, so the next picture clears it again.
    PresentationCanvas& layer() {
        layerClear_ = false;
        return layer_;
    }
    const TrackRenderer& renderer() const { return renderer_; }

    // Palette indices instead of colours while set (the palette picture of a finished race):
    // the wheel sprites, whose colours are no palette entries, are left out.
    void setPaletteMode(bool on) { paletteMode_ = on; }
    bool paletteMode() const { return paletteMode_; }

private:
    // The steps of compose, in order: the canvas made ready for the view, the 3D scene with the
    // ghost car, the cockpit and its cage, then the base frame's 2D layers on `target`.
    void prepareCanvas(const RacePictureRequest& request, const PresentationViewLayout& layout,
                       const PresentationAssets& assets);
    void drawScene(const LiveSession& session, const RacePictureRequest& request,
                   const RenderViewport& viewport);
    void drawCockpit(const LiveSession& session, const RacePictureRequest& request,
                     const PresentationViewLayout& layout, const SoftwareObjectFrame& objects);
    void drawFrameLayers(const LiveSession& session, const RacePictureRequest& request,
                         const PresentationViewLayout& layout, const SoftwareObjectFrame& objects,
                         PresentationCanvas& target);
    // The frame's panel rows, with the Enhanced clock drawn on a copy where the session times
    // so.
    void paintPanel(const LiveSession& session, const RacePictureRequest& request,
                    PresentationCanvas& target) const;

    PresentationCanvas canvas_;
    PresentationCanvas layer_;
    bool layerClear_ = false;        // the layer is 320 x 200 and wholly transparent
    PresentationCanvas wideLayer_;   // the palette picture's frame and cockpit layer
    PresentationCanvas chainLayer_;  // 320 x 200 and transparent between pictures: a moving chain
    // By view number, the wide views' only.
    std::array<WidescreenCagePlan, kPresentationViewCount> cagePlans_;
    // The assets' generation each plan's frame was last found equal to; none at first.
    std::array<std::optional<std::uint64_t>, kPresentationViewCount> cagePlanGenerations_;
    std::int32_t canvasWidth_ = 0;
    TrackRenderer renderer_;
    GhostRenderBuffers ghostBuffers_;
    TrackDrawList ghostDrawList_;  // the picture's draw list with the ghost's depth quads
    bool paletteMode_ = false;
};

}  // namespace tvn
