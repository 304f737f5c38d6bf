#pragma once

#include <windows.h>

#include <string>

#include "app/game_menu_model.h"

namespace tvn::app {

// Paints what lies over the game picture in the back buffer: the game menu panel (dimming the
// picture behind it), the personal-best notice and the frame-rate line. GDI draws the shapes
// and texts; GDI+, started for the object's life, draws the translucent dimming.
class ShellOverlays {
public:
    ShellOverlays();
    ~ShellOverlays();
    ShellOverlays(const ShellOverlays&) = delete;
    ShellOverlays& operator=(const ShellOverlays&) = delete;

    // Nothing while the menu is closed.
    void drawGameMenu(HDC target, int clientWidth, int clientHeight, const GameMenuModel& menu,
                      const std::wstring& statusText);
    // Nothing for an empty text or a client area below 80 pixels either way.
    void drawNotice(HDC target, int clientWidth, int clientHeight, const std::wstring& text,
                    bool warning);
    void drawFrameRateLine(HDC target, int clientWidth, int clientHeight, double framesPerSecond);

private:
    ULONG_PTR gdiplusToken_ = 0;
};

}  // namespace tvn::app
