#pragma once

#include <cstdint>

#include "race/track/fixed_point_trig.h"
#include "race/track/presentation_pose.h"
#include "render/render_viewport.h"

// The four views a race picture is drawn in, and what a caller may ask of one picture: a turned
// or moved camera in a given view.
namespace tvn {

enum class PresentationView : std::int32_t {
    original = 0,
    extended = 1,
    widescreen = 2,
    ultrawide = 3
};

// The canvas and the 3D area of a view, and how far its near track reaches past the original
// view (padding on each side, rows added above and below).
struct PresentationViewLayout {
    std::int32_t canvasWidth = 320;
    RenderViewport viewport;
    std::int32_t topExtension = 0;
    bool wide = false;  // the cockpit frame is extended sideways and made translucent
};

// Fails with std::invalid_argument "Invalid presentation view" for a view outside 0..3.
PresentationViewLayout presentationViewLayout(std::int32_t view);

struct PresentationViewRequest {
    std::int16_t yawDelta = 0;  // added to the pose's angles, 16-bit wrap
    std::int16_t pitchDelta = 0;
    std::int16_t rollDelta = 0;
    std::uint8_t cockpit = 1;  // the cockpit and the 2D layers are drawn
    std::int32_t view = 0;
    double displacementX = 0.0;  // world units; one is 65,536 in the camera words
    double displacementY = 0.0;
    double displacementZ = 0.0;

    // Any angle moved or any displacement non-zero (a displacement that is not a number counts
    // as one).
    bool movesCamera() const;
};

// The pose seen from a turned or moved camera: its observer rebuilt from the changed words
// (without the original's own pitch offset and roll terms). A request that moves nothing
// returns the pose as it is. Fails with std::invalid_argument "Invalid observer camera
// displacement" for a displacement that is not finite or beyond 2,048.
PresentationPose applyObserverCameraDisplacement(const PresentationPose& pose,
                                                 const PresentationViewRequest& request,
                                                 const QuarterCosineTable& cosineTable);

}  // namespace tvn
