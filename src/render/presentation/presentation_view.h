#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "race/track/fixed_point_trig.h"
#include "race/track/presentation_pose.h"
#include "render/viewport/render_viewport.h"

// The views a race picture is drawn in, one table that names each view's canvas, 3D area,
// display shape and the words the player, the settings file and the tools know it by; and what
// a caller may ask of one picture: a turned or moved camera in a given view.
namespace tvn {

// A view's number is its place in kPresentationViews (and what the settings file stores).
enum class PresentationView : std::uint32_t {
    Original = 0,
    Extended = 1,
    Widescreen = 2,
    Ultrawide = 3
};

// A view as a number, and back: only where the number is stored or shown (the settings file,
// the launcher's list, the view the game session keeps) or indexes an array kept by view. A
// number outside the table fails with std::invalid_argument "Invalid presentation view".
constexpr std::uint32_t presentationViewNumber(PresentationView view) {
    return static_cast<std::uint32_t>(view);
}
PresentationView presentationViewOfNumber(std::int64_t number);

// The canvas and the 3D area of a view, and how far its near track reaches past the original
// view (padding on each side, rows added above and below).
struct PresentationViewLayout {
    std::int32_t canvasWidth = 320;
    RenderViewport viewport;
    std::int32_t topExtension = 0;
    bool wide = false;  // the cockpit frame is extended sideways and made translucent
};

// The proportions the picture is shown in on the player's screen.
struct DisplayShape {
    std::int32_t width = 4;
    std::int32_t height = 3;
};

struct PresentationViewEntry {
    PresentationView view;
    PresentationViewLayout layout;
    DisplayShape shape;
    const wchar_t* label;           // the launcher's and the game menu's text
    std::string_view settingsName;  // the "aspect" line's value in settings.ini
    int settingsFirstVersion;       // the settings.ini version that first wrote that value
    std::string_view toolName;      // the tools' --view argument and picture file names
};

inline constexpr PresentationViewEntry kPresentationViews[] = {
    {PresentationView::Original,
     {320, RenderViewport{0, false, 0}, 0, false},
     {4, 3},
     L"4:3 (Original)",
     "original",
     1,
     "original"},
    {PresentationView::Extended,
     {320, RenderViewport{32, true, 0}, 16, false},
     {4, 3},
     L"4:3 (Extended)",
     "extended",
     1,
     "extended"},
    {PresentationView::Widescreen,
     {432, RenderViewport{88, true, 56}, 16, true},
     {16, 9},
     L"16:9",
     "widescreen",
     7,
     "widescreen"},
    {PresentationView::Ultrawide,
     {864, RenderViewport{304, true, 56}, 16, true},
     {32, 9},
     L"32:9",
     "ultrawide",
     8,
     "ultrawide"},
};

inline constexpr std::uint32_t kPresentationViewCount = std::size(kPresentationViews);

constexpr bool viewTableInOrder() {
    for (std::uint32_t i = 0; i < kPresentationViewCount; ++i) {
        if (presentationViewNumber(kPresentationViews[i].view) != i) {
            return false;
        }
    }
    return true;
}
static_assert(viewTableInOrder(), "each view at its number");

// Fail with std::invalid_argument "Invalid presentation view" for a value outside the table.
const PresentationViewEntry& presentationViewEntry(PresentationView view);
PresentationViewLayout presentationViewLayout(PresentationView view);

// The first view whose canvas is this wide (the original for 320, which the extended view
// shares), or none for a width no view has.
std::optional<PresentationView> viewOfCanvasWidth(std::int32_t canvasWidth);
// The wide view whose canvas has this many pixels, or none.
std::optional<PresentationView> wideViewOfCanvas(std::size_t canvasPixels);
// The view the tools know by this name, or none.
std::optional<PresentationView> viewOfToolName(std::string_view name);
// The tools' names of every view in view order, joined by the separator (for usage texts).
std::string presentationViewToolNames(std::string_view separator);
// The view with the widest canvas: buffers sized for it hold every view's.
PresentationView widestPresentationView();

struct PresentationViewRequest {
    std::int16_t yawDelta = 0;  // added to the pose's angles, 16-bit wrap
    std::int16_t pitchDelta = 0;
    std::int16_t rollDelta = 0;
    std::uint8_t cockpit = 1;  // the cockpit and the 2D layers are drawn
    PresentationView view = PresentationView::Original;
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
