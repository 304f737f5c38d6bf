#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/data_paths.h"
#include "app/frame_pacer.h"
#include "app/game_menu_model.h"
#include "app/game_menu_settings_file.h"
#include "app/game_options.h"
#include "app/game_session.h"
#include "app/launcher_model.h"
#include "app/pad_poller.h"
#include "app/session_audio.h"
#include "app/shell_keyboard.h"
#include "app/win32/back_buffer.h"
#include "app/win32/e2e_probe.h"
#include "app/win32/launcher_window.h"
#include "app/win32/shell_overlays.h"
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

    // Runs the window until it is destroyed; the code of the quit message, or 1 after a
    // failure of the running game (runFailure). A failure before the loop runs (the window, its
    // controls, the timer) is thrown.
    int run(HINSTANCE instance, int showCommand);

    // The message of a failure that ended the running game, in message handling or in a frame
    // step of the loop; the window is gone by then.
    const std::optional<std::wstring>& runFailure() const { return runFailure_; }

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);

private:
    int runLoop();
    void endAfterFailure(HWND window, const std::exception& failure);
    void detachAndDestroy(HWND window);
    // The window's messages; a group's handler answers none for a message that goes on to the
    // default procedure.
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> handlePlacementMessage(HWND window, UINT message, LPARAM lParam);
    std::optional<LRESULT> handleLauncherMessage(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam);

    // The keyboard (desktop_app_keys.cpp).
    std::optional<LRESULT> handleKeyMessage(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    void handleKeyDown(HWND window, WPARAM key, LPARAM flags);
    void handleKeyUp(HWND window, WPARAM key, LPARAM flags);
    void focusChanged(bool active);
    void holdKeysTheSystemHolds(std::span<const std::uint32_t> keys);
    void releaseKeys();

    // One frame of the loop (desktop_app_frame.cpp).
    void tick(double elapsedSeconds);
    void stepGame(double elapsedSeconds);
    void paint(HWND window);
    void updateTitle(std::int64_t now);

    // The launcher's commands (desktop_app_launcher.cpp).
    void launcherAction(HWND window, LauncherCommand command);
    void chooseDiskImage(HWND window);
    void play(HWND window);

    bool isRacePhase() const;
    bool filtersHeldKeys() const;
    InputContext inputContext() const;
    std::int64_t now() const;

    // The game menu over a running game (desktop_app_game_menu.cpp).
    bool isLiveRaceActive() const;
    bool opensGameMenu(std::uint32_t virtualKey) const;
    std::uint8_t heldMenuButtons() const;
    void openGameMenu(HWND window);
    void pauseIntoMenu(std::uint8_t heldButtons);
    void handleMenuButtons(HWND window);
    void toggleGameMenu(HWND window);
    void handleSettingsKey(HWND window, std::uint32_t virtualKey);
    void applyWindowMode(HWND window, bool applied);
    void syncMenuRecordTexts();
    bool saveDisplaySettings();
    void requestClose(HWND window);
    CloseConfirmationKind closeConfirmationKind() const;
    void paintOverlays(HDC target, int clientWidth, int clientHeight);

    LauncherModel launcher_;
    std::unique_ptr<GameSession> session_;
    PadPoller padPoller_;
    PadPoll pad_;
    SessionAudio audio_;
    ShellKeyboard keyboard_;
    std::filesystem::path settingsPath_;
    GameMenuModel gameMenu_;
    // The settings in force while a session runs are the game menu's.
    DisplaySettings& live_ = gameMenu_.live;
    std::optional<GameMenuSettingsFile> settingsFile_;  // from Play on
    WindowPresentation presentation_;
    ShellOverlays overlays_;
    BackBuffer backBuffer_;
    HMONITOR lastMonitor_ = nullptr;
    LauncherWindow launcherWindow_;
    std::wstring statusText_;
    bool muted_ = false;
    bool active_ = true;
    bool frameRateLine_ = false;
    bool settingsPlacementSaved_ = false;
    bool leaveRaceRequest_ = false;
    bool reopenMenuAfterClose_ = false;
    DataPaths dataPaths_;
    HANDLE timer_ = nullptr;
    std::wstring className_;
    HWND window_ = nullptr;
    FramePacer pacer_;
    FrameRateCounter frameRate_;
    std::optional<std::wstring> runFailure_;
    E2eProbe probe_;
};

}  // namespace tvn::app
