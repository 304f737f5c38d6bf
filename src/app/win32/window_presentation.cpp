/*
 * Draws the game's pixels into a window and switches that window between windowed and fullscreen.
 * For drawing, the canvas width follows from the pixel count, a layout gives the place, and the
 * pixels are stretched there under a clip. For the window, applyWindowMode compares the wanted
 * settings with the state last applied, calls setFullscreen or fitToMonitor as needed, and sizes a
 * windowed window to a whole scale. Entering fullscreen stores the style and placement that
 * leaving it uses. System calls whose failure is checked report it as std::runtime_error.
 */
#include "app/win32/window_presentation.h"

#include <algorithm>
#include <stdexcept>

#include "app/presentation_layout.h"

namespace tvn::app {

namespace {

// Caption, system menu, sizing frame, minimise and maximise boxes.
constexpr LONG_PTR kOverlappedBits = 0xCF0000;

// Takes 32-bit pixels in rows of exactly `width`; at four bytes a pixel, the rows need no padding
// to meet the DIB alignment.
void stretchPixels(HDC target, const PresentationRect& to, const std::uint32_t* pixels, int width,
                   int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // This mode drops surplus rows and columns when shrinking instead of combining their colours.
    SetStretchBltMode(target, COLORONCOLOR);
    const int result = StretchDIBits(target, to.x, to.y, to.width, to.height, 0, 0, width, height,
                                     pixels, &info, DIB_RGB_COLORS, SRCCOPY);
    if (result == 0 || result == static_cast<int>(GDI_ERROR)) {
        throw std::runtime_error("Cannot scale native game image");
    }
}

}  // namespace

void WindowPresentation::drawCanvas(HDC target, int clientWidth, int clientHeight,
                                    std::span<const std::uint32_t> canvas,
                                    const DisplaySettings& settings) {
    const std::int32_t canvasWidth = canvasWidthOfPixelCount(canvas.size());
    RECT client{0, 0, clientWidth, clientHeight};
    FillRect(target, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const PresentationRect placed =
        presentationRect(clientWidth, clientHeight, settings, canvasWidth);
    // With no room for the picture, the client area stays black.
    if (placed.width <= 0 || placed.height <= 0) {
        return;
    }
    const PresentationRect to = canvasDestination(placed, canvasWidth);
    const int saved = SaveDC(target);
    // The destination can differ from the placed rectangle; the clip cuts off whatever falls
    // outside the latter.
    IntersectClipRect(target, placed.x, placed.y, placed.x + placed.width,
                      placed.y + placed.height);
    try {
        if (settings.scaling != ScalingMode::Integer &&
            settings.filtering == FilteringMode::Bilinear) {
            // The filter is asked for the destination size, so the stretch that follows is one to
            // one.
            const auto& filtered = filter_.filter(canvas, canvasWidth, to.width, to.height);
            stretchPixels(target, to, filtered.data(), to.width, to.height);
        } else {
            // The canvas is 200 rows high: a width of 320 means 64,000 pixels.
            stretchPixels(target, to, canvas.data(), canvasWidth, 200);
        }
    } catch (...) {
        // The caller's clip region comes back even when the stretch fails.
        RestoreDC(target, saved);
        throw;
    }
    RestoreDC(target, saved);
}

void WindowPresentation::setFullscreen(HWND window, bool on) {
    if (on == fullscreenApplied_) {
        return;
    }
    if (on) {
        // Style and placement are read before anything changes, so a failure here leaves the
        // window as it was and the flag false.
        savedStyle_ = GetWindowLongPtrW(window, GWL_STYLE);
        savedPlacement_.length = sizeof(WINDOWPLACEMENT);
        if (!GetWindowPlacement(window, &savedPlacement_)) {
            throw std::runtime_error("Cannot save window placement");
        }
        SetWindowLongPtrW(window, GWL_STYLE, savedStyle_ & ~kOverlappedBits);
        // Set before the call because fitToMonitor does nothing while the flag is false. If that
        // call throws, the flag stays set and a later switch off still restores the window.
        fullscreenApplied_ = true;
        fitToMonitor(window);
        return;
    }
    fullscreenApplied_ = false;
    SetWindowLongPtrW(window, GWL_STYLE, savedStyle_);
    SetWindowPlacement(window, &savedPlacement_);
    // Changed frame styles take effect only with SWP_FRAMECHANGED; the other flags keep position,
    // size and stacking order.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

void WindowPresentation::fitToMonitor(HWND window) {
    if (!fullscreenApplied_) {
        return;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        throw std::runtime_error("Cannot find fullscreen monitor");
    }
    // Uses the whole monitor, not its work area, in virtual screen coordinates: left 1920 and
    // right 3840 give x 1920 and width 1920.
    const RECT& r = monitor.rcMonitor;
    if (!SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      SWP_FRAMECHANGED | SWP_NOOWNERZORDER)) {
        throw std::runtime_error("Cannot enter fullscreen");
    }
}

void WindowPresentation::applyWindowMode(HWND window, const DisplaySettings& settings, bool force) {
    const bool resize = force || !appliedValid_ || settings.scaling != applied_.scaling ||
                        settings.integerScale != applied_.integerScale ||
                        settings.aspect != applied_.aspect;
    if ((settings.fullscreen != 0) != fullscreenApplied_) {
        setFullscreen(window, settings.fullscreen != 0);
    }
    // setFullscreen returns early for a window that is already fullscreen, so `force` is what fits
    // it to its monitor again.
    if (force && fullscreenApplied_) {
        fitToMonitor(window);
    }
    if (fullscreenApplied_) {
        return;  // the resize waits until the window is windowed again
    }
    if (resize && settings.scaling == ScalingMode::Integer && settings.integerScale != 0) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            throw std::runtime_error("Cannot find window work area");
        }
        const RECT work = monitor.rcWork;
        const int unitWidth = widthForScale(settings.aspect, 1);
        // Measures the frame by growing a client area of scale 1: if 240 rows become 279, the
        // frame takes 39, and factor 3 needs a height of 39 + 720 = 759.
        RECT frame{0, 0, unitWidth, 240};
        AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                                 FALSE, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                                 GetDpiForWindow(window));
        const int frameWidth = (frame.right - frame.left) - unitWidth;
        const int frameHeight = (frame.bottom - frame.top) - 240;
        // The largest whole scale the work area holds inside the frame, at least 1. A placed
        // height of 800 gives 800 / 240 = 3, so a requested scale of 4 becomes 3.
        const int fits =
            std::max(presentationRect(work.right - work.left - frameWidth,
                                      work.bottom - work.top - frameHeight, settings, 0)
                             .height /
                         240,
                     1);
        const int factor = std::min(static_cast<int>(settings.integerScale), fits);
        const int width = frameWidth + widthForScale(settings.aspect, factor);
        const int height = frameHeight + 240 * factor;
        if (IsZoomed(window)) {
            ShowWindow(window, SW_RESTORE);
        }
        RECT now{};
        GetWindowRect(window, &now);
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // forbids; an oversized window then starts at the work area's left edge. With a work area
        // from 0 to 1920 and a width of 1300, a left of 900 moves to 620.
        const int x =
            std::clamp<int>(now.left, work.left, std::max<int>(work.left, work.right - width));
        const int y =
            std::clamp<int>(now.top, work.top, std::max<int>(work.top, work.bottom - height));
        if (!SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE)) {
            throw std::runtime_error("Cannot resize integer-scaled game window");
        }
    }
    // Reached only in windowed mode and without a failure, so a size change made in fullscreen, or
    // one that threw, still counts as a change at the next call.
    applied_ = settings;
    appliedValid_ = true;
}

void WindowPresentation::saveSettingsPlacement(HWND window) {
    settingsPageFullscreen_ = fullscreenApplied_;
    // Kept separately because switching to fullscreen while the page is open overwrites
    // savedPlacement_.
    settingsPageSavedPlacement_ = savedPlacement_;
    settingsPagePlacement_.length = sizeof(WINDOWPLACEMENT);
    if (!GetWindowPlacement(window, &settingsPagePlacement_)) {
        throw std::runtime_error("Cannot save settings window placement");
    }
}

void WindowPresentation::restoreSettingsPlacement(HWND window, bool keep) {
    if (keep) {
        return;
    }
    savedPlacement_ = settingsPageSavedPlacement_;
    // If the page was opened in fullscreen, the window is not moved here; only the placement for
    // the next return to windowed mode is put back.
    if (!settingsPageFullscreen_ && !SetWindowPlacement(window, &settingsPagePlacement_)) {
        throw std::runtime_error("Cannot restore settings window placement");
    }
}

}  // namespace tvn::app
