#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "app/bilinear_filter.h"
#include "app/display_settings.h"

namespace tvn::app {

// Places the game's canvas in the client area and owns the window modes: borderless
// fullscreen on the nearest monitor, the return to the windowed placement, and the window size
// a fixed integer scale asks for.
class WindowPresentation {
public:
    // Black borders, the canvas at its place (stretched by GDI, or through the bilinear filter
    // when the scaling is not Integer and the filter is chosen), clipped to that place.
    void drawCanvas(HDC target, int clientWidth, int clientHeight,
                    std::span<const std::uint32_t> canvas, const DisplaySettings& settings);

    void setFullscreen(HWND window, bool on);
    void fitToMonitor(HWND window);
    void applyWindowMode(HWND window, const DisplaySettings& settings, bool force);

    bool fullscreen() const { return fullscreenApplied_; }

    // The in-game settings page changes the window live; these keep the placement from before it
    // opened so that leaving the page without applying puts the window back as it was.
    void saveSettingsPlacement(HWND window);
    // With `keep` (the page's choices were applied) nothing changes.
    void restoreSettingsPlacement(HWND window, bool keep);

private:
    bool fullscreenApplied_ = false;
    LONG_PTR savedStyle_ = 0;
    WINDOWPLACEMENT savedPlacement_{};
    DisplaySettings applied_;
    bool appliedValid_ = false;
    bool settingsPageFullscreen_ = false;
    WINDOWPLACEMENT settingsPagePlacement_{};
    WINDOWPLACEMENT settingsPageSavedPlacement_{};
    BilinearFilter filter_;
};

}  // namespace tvn::app
