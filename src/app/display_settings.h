#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/presentation/presentation_view.h"

namespace tvn::app {

enum class ScalingMode : std::uint32_t { Integer = 0, Fit = 1, Stretch = 2 };
// Original: stick or d-pad accelerate and brake; Modern: the triggers do.
enum class DrivingControls : std::uint32_t { Original = 0, Modern = 1 };
enum class NavigationMode : std::uint32_t { Original = 0, Responsive = 1 };
enum class FilteringMode : std::uint32_t { Nearest = 0, Bilinear = 1 };
// The view the race picture is drawn in; kPresentationViews gives each its canvas and shape.
using AspectMode = PresentationView;
enum class TimingCategory : std::uint32_t { Original = 0, Enhanced = 1 };

// The player's display and control preferences. Default-constructed settings are what a
// missing or unreadable file gives.
struct DisplaySettings {
    std::uint8_t fullscreen = 0;   // 1: borderless fullscreen
    std::uint8_t interpolate = 0;  // 1: 60 FPS smoothing between logic ticks
    ScalingMode scaling = ScalingMode::Integer;
    DrivingControls controls = DrivingControls::Original;
    NavigationMode navigation = NavigationMode::Responsive;
    FilteringMode filtering = FilteringMode::Nearest;
    std::uint32_t integerScale = 0;  // 0 Auto (the largest factor that fits), else 1..32
    AspectMode aspect = AspectMode::Original;
    std::uint8_t practiceGhost = 1;
    TimingCategory timing = TimingCategory::Enhanced;
    friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};

// The set "Restore original defaults" chooses: everything 0 (navigation and timing Original)
// except the Practice ghost.
DisplaySettings originalDefaultDisplaySettings();

// Option rows of the launcher and the settings page.
enum class DisplayOption : std::uint32_t {
    Fullscreen = 0,
    Scaling = 1,
    Interpolate = 2,
    Controls = 3,
    Navigation = 4,
    IntegerScaleOrFiltering = 5,  // the integer scale while scaling is Integer, else filtering
    Aspect = 6,
    PracticeGhost = 7,
    Timing = 8,
};

// Moves one option to its next value, or its previous one when `direction` is negative; any
// other option index changes nothing.
void cycleDisplayOption(DisplaySettings& settings, DisplayOption option, int direction);

// "Integer", "Fit", "Stretch" (any other value shows as "Integer").
std::wstring scalingLabel(ScalingMode scaling);
// "Bilinear", else "Nearest neighbour".
std::wstring filteringLabel(FilteringMode filtering);
// "Auto" for 0, else the factor followed by the multiplication sign.
std::wstring integerScaleLabel(std::uint32_t integerScale);
// The aspect's view; a value outside kPresentationViews counts as the first view.
const PresentationViewEntry& aspectEntry(AspectMode aspect);
// The view's label (any other value shows as the first).
std::wstring aspectLabel(AspectMode aspect);
// Every view's label, in view order.
std::vector<std::wstring> aspectLabels();

}  // namespace tvn::app
