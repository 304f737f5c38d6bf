#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "app/launcher_controls.h"
#include "app/launcher_layout.h"
#include "app/launcher_model.h"
#include "app/win32/launcher_art.h"

namespace tvn::app {

// The message a launcher control sends its parent with the menu bits of a key in wParam.
inline constexpr UINT kLauncherNavigationMessage = WM_APP + 32;

// The launcher page and its thirteen owner-drawn child controls over the game window.
class LauncherWindow {
public:
    LauncherWindow();
    ~LauncherWindow();
    LauncherWindow(const LauncherWindow&) = delete;
    LauncherWindow& operator=(const LauncherWindow&) = delete;

    // Throws std::runtime_error "Cannot create launcher controls." when a control cannot be made.
    void createControls(HWND parent);
    void layout(HWND parent);
    void refresh(const LauncherModel& model);
    void show(bool on);
    void focusDefault(const LauncherModel& model);
    LauncherCommand navigate(NavigationSource source, std::uint32_t bits, LauncherModel& model);
    LauncherCommand command(std::uint32_t controlId, LauncherModel& model);
    HBRUSH controlColours(HDC context) const;
    void drawItem(const DRAWITEMSTRUCT& item) const;
    void paint(HDC target, int clientWidth, int clientHeight, const LauncherModel& model) const;
    // Pad buttons held now count as held until released.
    void holdNavigation() { navigator_.holdPadButtons(); }

private:
    HWND control(std::uint32_t id) const { return controls_[id - kFirstLauncherControl]; }
    std::int32_t focusedPosition() const;
    void makeFonts();
    void deleteFonts();

    HWND parent_ = nullptr;
    std::array<HWND, kLauncherControlCount> controls_{};
    HFONT titleFont_ = nullptr;
    HFONT headingFont_ = nullptr;
    HFONT bodyFont_ = nullptr;
    HFONT controlFont_ = nullptr;
    HBRUSH background_ = nullptr;
    LauncherPageState page_;
    bool controlsShown_ = true;
    LauncherNavigator navigator_;
    LauncherLayout layout_;
    LauncherArt art_;
};

}  // namespace tvn::app
