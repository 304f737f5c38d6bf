#pragma once

#include <array>
#include <cstdint>

namespace tvn::app {

// The launcher's thirteen controls, by id; their index is id - kFirstLauncherControl.
inline constexpr std::uint32_t kFirstLauncherControl = 1001;
inline constexpr std::uint32_t kLauncherControlCount = 13;
namespace launcher_control {
inline constexpr std::uint32_t kChooseDisk = 1001;
inline constexpr std::uint32_t kDetails = 1002;
inline constexpr std::uint32_t kDisplayMode = 1003;
inline constexpr std::uint32_t kScaling = 1004;
inline constexpr std::uint32_t kSmoothing = 1005;
inline constexpr std::uint32_t kControls = 1006;
inline constexpr std::uint32_t kNavigation = 1007;
inline constexpr std::uint32_t kRestoreDefaults = 1008;
inline constexpr std::uint32_t kQuit = 1009;
inline constexpr std::uint32_t kPlay = 1010;
inline constexpr std::uint32_t kScaleOrFiltering = 1011;
inline constexpr std::uint32_t kAspect = 1012;
inline constexpr std::uint32_t kTiming = 1013;
}  // namespace launcher_control

// The lists of display rows 0..7, top to bottom.
inline constexpr std::array<std::uint32_t, 8> kLauncherRowLists{
    launcher_control::kDisplayMode,      launcher_control::kScaling,
    launcher_control::kScaleOrFiltering, launcher_control::kSmoothing,
    launcher_control::kControls,         launcher_control::kNavigation,
    launcher_control::kAspect,           launcher_control::kTiming};

struct ControlPlace {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const ControlPlace&, const ControlPlace&) = default;
};

// The page's measures at one UI scale, in client pixels.
struct LauncherLayout {
    double scale = 1.0;
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    std::int32_t margin = 0;
    std::int32_t headerHeight = 0;
    std::int32_t bandHeight = 0;
    std::int32_t controlsTop = 0;
    std::int32_t rowPitch = 0;
    std::int32_t bottomBarTop = 0;
    std::array<ControlPlace, kLauncherControlCount> controls{};  // by id - 1001

    // A design length at this scale, halves away from zero.
    std::int32_t scaled(double designUnits) const;
    std::int32_t right() const { return clientWidth - margin; }
    const ControlPlace& place(std::uint32_t id) const {
        return controls[id - kFirstLauncherControl];
    }
};

// The UI scale for a client size: the monitor's DPI over 96, limited so that the page (820 wide,
// 856 tall, 952 with details) fits, and never below 0.65.
double launcherScale(double dpi, std::int32_t clientWidth, std::int32_t clientHeight,
                     bool detailsShown);

// The scale to keep: a new one only when it moved by more than 0.01 (the fonts are remade then)
// or when there are no fonts yet.
double keptLauncherScale(double stored, double computed, bool fontsExist);

LauncherLayout launcherLayout(std::int32_t clientWidth, std::int32_t clientHeight, double scale,
                              bool detailsShown);

// Where the header's artwork of `pictureWidth` x `pictureHeight` pixels goes: kept in shape, as
// large as fits the header inside the side margins and 12 units above and below (never below one
// pixel), against the right margin and centred in the header's height.
ControlPlace launcherArtPlace(const LauncherLayout& layout, std::int32_t pictureWidth,
                              std::int32_t pictureHeight);

}  // namespace tvn::app
