/*
 * Computes where the launcher's controls and header picture go, as pure arithmetic on the client
 * size. The caller gets a scale from launcherScale, may steady it with keptLauncherScale, and
 * passes it to launcherLayout, whose result launcherArtPlace then uses. Lengths are written in
 * design units and turned into pixels by LauncherLayout::scaled, so scale must be set before any
 * other measure.
 */
#include "app/launcher_layout.h"

#include <algorithm>
#include <cmath>

namespace tvn::app {

namespace {

// At this floor the page still needs about 533 by 556 pixels without details; in a smaller client
// area it no longer fits.
constexpr double kSmallestScale = 0.65;

}  // namespace

std::int32_t LauncherLayout::scaled(double designUnits) const {
    return static_cast<std::int32_t>(std::lround(designUnits * scale));
}

// The tightest of the three limits wins. At 144 DPI with a client of 1230 by 1070 they are 1.5,
// 1.5 and 1.25, so the scale is 1.25.
double launcherScale(double dpi, std::int32_t clientWidth, std::int32_t clientHeight,
                     bool detailsShown) {
    const double pageHeight = detailsShown ? 952.0 : 856.0;
    const double scale = std::min({dpi / 96.0, clientWidth / 820.0, clientHeight / pageHeight});
    return std::max(scale, kSmallestScale);
}

// The comparison is with the stored scale, so small changes add up until they pass the tolerance:
// 1.008 keeps a stored 1.0, while 1.02 replaces it.
double keptLauncherScale(double stored, double computed, bool fontsExist) {
    return !fontsExist || std::abs(computed - stored) > 0.01 ? computed : stored;
}

LauncherLayout launcherLayout(std::int32_t clientWidth, std::int32_t clientHeight, double scale,
                              bool detailsShown) {
    LauncherLayout l;
    l.scale = scale;
    l.clientWidth = clientWidth;
    l.clientHeight = clientHeight;
    l.margin = l.scaled(40);
    l.headerHeight = l.scaled(145);
    l.bandHeight = l.scaled(82);
    l.bottomBarTop = clientHeight - l.scaled(82);
    l.controlsTop = l.headerHeight + l.bandHeight + l.scaled(detailsShown ? 106 : 39);
    // Eight rows share the height left after 68 units are set aside for the line below them. At
    // scale 1, 856 pixels high and without details, that is (774 - 266 - 68) / 8 = 55. The minimum
    // of 39 units keeps rows apart in a low window, where they may reach past the bottom bar's
    // top.
    l.rowPitch = std::max((l.bottomBarTop - l.controlsTop - l.scaled(68)) / 8, l.scaled(39));

    const std::int32_t right = l.right();
    auto& at = l.controls;
    const auto index = [](std::uint32_t id) { return id - kFirstLauncherControl; };
    at[index(launcher_control::kChooseDisk)] = {
        right - l.scaled(148), l.headerHeight + l.scaled(21), l.scaled(130), l.scaled(40)};
    at[index(launcher_control::kDetails)] = {l.margin, l.headerHeight + l.bandHeight + l.scaled(5),
                                             l.scaled(110), l.scaled(28)};
    for (std::size_t row = 0; row < kLauncherRowLists.size(); ++row) {
        // The height includes the drop-down part.
        at[index(kLauncherRowLists[row])] = {
            right - l.scaled(245),
            l.controlsTop + static_cast<std::int32_t>(row) * l.rowPitch + l.scaled(8),
            l.scaled(245), l.scaled(210)};
    }
    // Placed by the row pitch, so it moves with the rows and not with the bottom bar.
    at[index(launcher_control::kRestoreDefaults)] = {
        l.margin, l.controlsTop + 8 * l.rowPitch + l.scaled(5), l.scaled(200), l.scaled(28)};
    at[index(launcher_control::kQuit)] = {right - l.scaled(224), l.bottomBarTop + l.scaled(21),
                                          l.scaled(82), l.scaled(40)};
    at[index(launcher_control::kPlay)] = {right - l.scaled(130), l.bottomBarTop + l.scaled(21),
                                          l.scaled(130), l.scaled(40)};
    return l;
}

ControlPlace launcherArtPlace(const LauncherLayout& layout, std::int32_t pictureWidth,
                              std::int32_t pictureHeight) {
    const double availableWidth = std::max(1, layout.clientWidth - 2 * layout.margin);
    const double availableHeight = std::max(1, layout.headerHeight - 2 * layout.scaled(12));
    // The smaller ratio keeps the shape; both picture sizes must be above zero. At scale 1 in an
    // 820 pixel client, 740 by 121 pixels are available, so a 320 by 200 picture gets the factor
    // 0.605 and becomes 194 by 121.
    const double factor = std::min(availableWidth / pictureWidth, availableHeight / pictureHeight);
    ControlPlace place;
    place.width = std::max(1, static_cast<std::int32_t>(std::lround(pictureWidth * factor)));
    place.height = std::max(1, static_cast<std::int32_t>(std::lround(pictureHeight * factor)));
    place.x = layout.right() - place.width;
    place.y = (layout.headerHeight - place.height) / 2;
    return place;
}

}  // namespace tvn::app
