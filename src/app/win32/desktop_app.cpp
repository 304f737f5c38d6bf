// The application object's state and the window's messages, each group of them handled where
// its job is: the launcher's controls and the window's place on the screen here, the keys in
// desktop_app_keys.cpp, the frame in desktop_app_frame.cpp.

#include "app/win32/desktop_app.h"

#include <chrono>

namespace tvn::app {

namespace {

// The steady clock does not jump when the system time is changed. Its starting point is arbitrary,
// so only differences between two readings mean anything.
std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

DesktopApp::DesktopApp(const GameOptions& options, std::wstring identity)
    : launcher_(options),
      settingsPath_(options.settingsPath),
      dataPaths_(options.dataPaths),
      className_(std::move(identity)),
      pacer_(steadyNanoseconds()),
      frameRate_(steadyNanoseconds()) {
    gameMenu_.reset(launcher_.editedSettings());
}

DesktopApp::~DesktopApp() {
    // Only a failure before the loop ran leaves the window here.
    detachAndDestroy(window_);
    // Ends the session while the other members still exist. Left to the automatic order, the
    // reverse of declaration, it would outlive the audio, the keyboard and the menu.
    session_.reset();
    if (timer_ != nullptr) {
        CloseHandle(timer_);
    }
}

std::int64_t DesktopApp::now() const {
    return steadyNanoseconds();
}

// False while a transition runs, even if the session already counts as racing. The frame code uses
// this to decide whether a lost pad pauses the game.
bool DesktopApp::isRacePhase() const {
    return session_ && session_->isRacing() && !session_->isTransitionRunning();
}

bool DesktopApp::filtersHeldKeys() const {
    return session_ && !isRacePhase() && live_.navigation == NavigationMode::Responsive;
}

// Built afresh on each call from the live settings, so a change made in the menu reaches the next
// frame's input without further work.
InputContext DesktopApp::inputContext() const {
    InputContext context;
    context.menuInputActive = session_ && session_->isMenuInputActive();
    context.navigation = live_.navigation;
    context.controls = live_.controls;
    context.leaveRace = leaveRaceRequest_;
    return context;
}

// A group handler's empty answer and an unlisted message both end at the default procedure; a
// handler that returns a value, even 0, keeps the message from it.
LRESULT DesktopApp::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::optional<LRESULT> handled;
    switch (message) {
        case WM_CREATE:
            window_ = window;
            return 0;
        case WM_DESTROY:
            // The frame code tests window_ after each step that may destroy the window, so it must
            // be null as soon as the window goes.
            window_ = nullptr;
            PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            if (!session_) {
                launcherWindow_.layout(window);
            }
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_PAINT:
            paint(window);
            return 0;
        case WM_CLOSE:
            requestClose(window);
            return 0;
        case WM_ERASEBKGND:
            // Claims the background is erased. The paint covers the whole client area from the
            // back buffer, and an erase before it would show as flicker.
            return 1;
        case WM_ACTIVATEAPP:
            focusChanged(wParam != 0);
            return 0;
        case WM_GETMINMAXINFO:
        case WM_WINDOWPOSCHANGED:
        case WM_DISPLAYCHANGE:
        case WM_DPICHANGED:
            handled = handlePlacementMessage(window, message, lParam);
            break;
        case WM_DRAWITEM:
        case WM_COMMAND:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
        case kLauncherNavigationMessage:
            handled = handleLauncherMessage(window, message, wParam, lParam);
            break;
        case WM_SYSCOMMAND:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            handled = handleKeyMessage(window, message, wParam, lParam);
            break;
        default:
            break;
    }
    return handled ? *handled : DefWindowProcW(window, message, wParam, lParam);
}

std::optional<LRESULT> DesktopApp::handlePlacementMessage(HWND window, UINT message,
                                                          LPARAM lParam) {
    switch (message) {
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            if (session_) {
                // The smallest game picture is 320 by 240 client pixels, but the limit is for the
                // whole window, so the frame for the current style and DPI is added. If the frame
                // takes 16 by 39, the limit is 336 by 279. The adjusted left and top can be
                // negative, hence the subtractions.
                RECT r{0, 0, 320, 240};
                AdjustWindowRectExForDpi(
                    &r, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                    static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                    GetDpiForWindow(window));
                limits->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
            } else {
                // The launcher's limit is already an outer window size, frame included, and is not
                // scaled by DPI.
                limits->ptMinTrackSize = {740, 640};
            }
            return 0;
        }
        case WM_WINDOWPOSCHANGED: {
            HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
            // A move to another monitor can leave the client size unchanged, and
            // BackBuffer::ensure compares only the size, so the buffer has to be dropped here.
            if (monitor != lastMonitor_) {
                lastMonitor_ = monitor;
                backBuffer_.release();
            }
            // The message must still reach the default procedure, which produces WM_SIZE from it;
            // answering it here would stop the launcher's layout and the repaint on resizing.
            return std::nullopt;
        }
        case WM_DISPLAYCHANGE:
            backBuffer_.release();
            presentation_.fitToMonitor(window);
            if (session_) {
                presentation_.applyWindowMode(window, live_, true);
            }
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_DPICHANGED: {
            backBuffer_.release();
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            // Windows suggests a rectangle scaled for the new DPI in lParam. Taking it first gives
            // applyWindowMode below a window already placed for that DPI.
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            if (session_) {
                presentation_.applyWindowMode(window, live_, true);
            }
            return 0;
        }
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> DesktopApp::handleLauncherMessage(HWND window, UINT message, WPARAM wParam,
                                                         LPARAM lParam) {
    // Once the game runs, the launcher's hidden controls get the default handling.
    switch (message) {
        case WM_DRAWITEM:
            if (session_) {
                return std::nullopt;
            }
            launcherWindow_.drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 1;
        case WM_COMMAND:
            // The high word is the notification code: 0 for a button click, 1 for a changed list
            // selection or an accelerator. Others, such as a list double click (2), are swallowed.
            if (!session_ && (HIWORD(wParam) == 0 || HIWORD(wParam) == 1)) {
                launcherAction(window, launcherWindow_.command(LOWORD(wParam), launcher_));
            }
            return 0;
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            if (session_) {
                return std::nullopt;
            }
            // For these messages the result is the brush the system paints the control's
            // background with, so the handle goes back as the LRESULT.
            return reinterpret_cast<LRESULT>(
                launcherWindow_.controlColours(reinterpret_cast<HDC>(wParam)));
        case kLauncherNavigationMessage:
            if (!session_) {
                // Key navigation arrives here as a message, while the pad's comes from tick; both
                // pass through navigate and launcherAction, so they trigger the same commands.
                launcherAction(window, launcherWindow_.navigate(NavigationSource::Keys,
                                                                static_cast<std::uint32_t>(wParam),
                                                                launcher_));
            }
            return 0;
        default:
            return std::nullopt;
    }
}

}  // namespace tvn::app
