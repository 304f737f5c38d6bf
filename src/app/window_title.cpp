/*
 * Builds the window captions, appending each piece that the state calls for in a fixed order
 * behind a common separator.
 */
#include "app/window_title.h"

#include <cstdio>

namespace tvn::app {

namespace {

constexpr const wchar_t* kSeparator = L"  |  ";

}  // namespace

std::wstring launcherTitle() {
    return L"Torvane";
}

std::wstring gameTitle(const TitleState& state) {
    char rate[32];
    // Rounds to one decimal, so 59.94 becomes 59.9; a text longer than 31 characters would be cut
    // but still terminated.
    std::snprintf(rate, sizeof rate, "%.1f", state.framesPerSecond);
    std::wstring title = launcherTitle() + kSeparator;
    // The number is plain ASCII, so widening it character by character is enough.
    for (const char* c = rate; *c != '\0'; ++c) {
        title += static_cast<wchar_t>(*c);
    }
    title += L" FPS";
    if (state.menuOpen) {
        title += std::wstring(kSeparator) + L"Paused";
    }
    if (state.interpolate) {
        title += std::wstring(kSeparator) + L"Interpolation";
    }
    title += std::wstring(kSeparator) +
             (state.escapeOpensMenu ? L"Esc / Start Game menu" : L"P / Start Game menu");
    title += std::wstring(kSeparator) + L"F10 Settings";
    if (state.settingsNotSaved) {
        title += std::wstring(kSeparator) + L"Settings not saved";
    }
    if (state.showSaveStatus) {
        title += kSeparator + state.saveStatus;
    }
    return title;
}

}  // namespace tvn::app
