#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/data_paths.h"
#include "app/frame_pacer.h"
#include "app/game_options.h"
#include "app/game_session.h"
#include "app/launcher_model.h"
#include "app/pad_poller.h"
#include "app/session_audio.h"
#include "app/shell_keyboard.h"
#include "app/win32/back_buffer.h"
#include "app/win32/e2e_probe.h"
#include "app/win32/launcher_window.h"
#include "app/win32/window_presentation.h"

namespace tvn::app {

// The one application object: the launcher until Play, then the game session, in one window
// run by a 60 Hz loop.
class DesktopApp {
public:
    DesktopApp(const GameOptions& options, std::wstring identity);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Runs the window until it is destroyed; the code of the quit message.
    int run(HINSTANCE instance, int showCommand);

    // The message of a failure caught inside message handling; the window is gone by then.
    const std::optional<std::wstring>& handlingFailure() const { return handlingFailure_; }

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);

private:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void handleKeyDown(HWND window, WPARAM key, LPARAM flags);
    void handleKeyUp(HWND window, WPARAM key, LPARAM flags);
    void tick(double elapsedSeconds);
    void stepGame(double elapsedSeconds);
    void paint(HWND window);
    void launcherAction(HWND window, LauncherCommand command);
    void chooseDiskImage(HWND window);
    void play(HWND window);
    void releaseKeys();
    bool isRacePhase() const;
    bool filtersHeldKeys() const;
    InputContext inputContext() const;
    void updateTitle(std::int64_t now);
    std::int64_t now() const;

    LauncherModel launcher_;
    std::unique_ptr<GameSession> session_;
    PadPoller padPoller_;
    PadPoll pad_;
    SessionAudio audio_;
    ShellKeyboard keyboard_;
    std::filesystem::path settingsPath_;
    DisplaySettings live_;
    WindowPresentation presentation_;
    BackBuffer backBuffer_;
    HMONITOR lastMonitor_ = nullptr;
    LauncherWindow launcherWindow_;
    std::wstring statusText_;
    bool muted_ = false;
    bool active_ = true;
    bool frameRateLine_ = false;
    DataPaths dataPaths_;
    HANDLE timer_ = nullptr;
    std::wstring className_;
    HWND window_ = nullptr;
    FramePacer pacer_;
    FrameRateCounter frameRate_;
    std::optional<std::wstring> handlingFailure_;
    E2eProbe probe_;
};

}  // namespace tvn::app
