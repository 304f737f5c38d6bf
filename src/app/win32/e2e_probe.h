#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "app/display_settings.h"

namespace tvn::app {

// The end-to-end build's window into a running game (built with TVN_E2E_HOOKS; a program
// built without it reads nothing from the environment and every call does nothing):
// - TVN_E2E_PROBE_DIR names a folder; while a file "hold" exists there, the game is not
//   stepped and the same frame keeps being painted, and the first paint of such a hold writes
//   the canvas shown as "canvas.png" and where it lands on the screen as "frame.txt", so a
//   screenshot can be compared with the session's own picture;
// - TVN_E2E_FAIL_PAINT=1 makes the first paint of a session picture fail, the way any failure
//   inside message handling would.
class E2eProbe {
public:
    E2eProbe();

    // Polled once per loop round with a session: true while the frame is held.
    bool holdsFrame();

    // Called with the session's canvas before a paint draws it.
    void seeCanvas(HWND window, std::span<const std::uint32_t> canvas,
                   const DisplaySettings& settings);

private:
    std::wstring folder_;
    bool failPaint_ = false;
    bool held_ = false;
    bool written_ = false;
};

}  // namespace tvn::app
