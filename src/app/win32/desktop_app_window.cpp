// The application object's window and its 60 Hz loop, and the one way a failure of the running
// game ends them: the window is detached from the object and destroyed before the process entry
// shows the failure.

#include <dwmapi.h>

#include <stdexcept>

#include "app/exception_message.h"
#include "app/win32/desktop_app.h"

namespace tvn::app {

namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x2;
#endif
constexpr DWORD kDarkTitleBarAttribute = 20;
constexpr int kClientWidth = 960;
constexpr int kClientHeight = 720;

}  // namespace

int DesktopApp::run(HINSTANCE instance, int showCommand) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className_.c_str();
    RegisterClassExW(&windowClass);

    RECT outer{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, className_.c_str(), L"Torvane",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                                  nullptr, nullptr, instance, this);
    if (window == nullptr) {
        throw std::runtime_error("Cannot open native game window");
    }
    const BOOL dark = TRUE;
    DwmSetWindowAttribute(window, kDarkTitleBarAttribute, &dark, sizeof dark);
    launcherWindow_.createControls(window);
    launcherWindow_.refresh(launcher_);

    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    SYNCHRONIZE | TIMER_MODIFY_STATE);
    if (timer_ == nullptr) {
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, SYNCHRONIZE | TIMER_MODIFY_STATE);
    }
    if (timer_ == nullptr) {
        throw std::runtime_error("Cannot create native game timer");
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    launcherWindow_.focusDefault(launcher_);

    try {
        return runLoop();
    } catch (const std::exception& failure) {
        endAfterFailure(window_, failure);
        return 1;
    }
}

int DesktopApp::runLoop() {
    pacer_ = FramePacer(now());
    for (;;) {
        LARGE_INTEGER due{};
        due.QuadPart = -pacer_.nextWait(now());
        if (!SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
            throw std::runtime_error("Cannot arm native game timer");
        }
        for (;;) {
            const DWORD woken =
                MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            if (woken == WAIT_FAILED) {
                throw std::runtime_error("Native game presentation wait failed");
            }
            MSG message{};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    return static_cast<int>(message.wParam);
                }
                if (!session_ && message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
                    window_ != nullptr && IsDialogMessageW(window_, &message)) {
                    continue;
                }
                TranslateMessage(&message);
                DispatchMessageW(&message);
                if (runFailure_) {
                    return 1;
                }
            }
            if (woken == WAIT_OBJECT_0) {
                break;
            }
        }
        tick(pacer_.frameElapsed(now()));
        // A failure inside a message handled during the tick (a paint, a box's own loop).
        if (runFailure_) {
            return 1;
        }
    }
}

void DesktopApp::endAfterFailure(HWND window, const std::exception& failure) {
    if (!runFailure_) {
        runFailure_ = exceptionMessageText(failure);
    }
    detachAndDestroy(window != nullptr ? window : window_);
}

void DesktopApp::detachAndDestroy(HWND window) {
    // Detached first: the messages of its destruction, and any a later box's loop would
    // dispatch to it, go to the default procedure instead of this object.
    if (window == nullptr || !IsWindow(window)) {
        return;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (window == window_) {
        window_ = nullptr;
    }
    DestroyWindow(window);
}

LRESULT CALLBACK DesktopApp::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* app = reinterpret_cast<DesktopApp*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (app == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return app->handleMessage(window, message, wParam, lParam);
    } catch (const std::exception& failure) {
        // Recorded, not shown here: a box owned by this window would keep it painting and
        // stepping underneath and could fail again inside its own message loop. The process
        // entry shows it once the window and the application object are gone.
        app->endAfterFailure(window, failure);
        return 0;
    }
}

}  // namespace tvn::app
