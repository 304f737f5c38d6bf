#include <windows.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/data_folder_reservation.h"
#include "app/exception_message.h"
#include "app/game_options.h"
#include "app/win32/desktop_app.h"

namespace {

constexpr const wchar_t* kCaption = L"Torvane";

// Per-monitor awareness (version 2) where the system has it, else the system DPI.
void becomeDpiAware() {
    if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);
    }
}

// A second start on a reserved folder brings the running game's window forward.
void showRunningGame(const std::wstring& identity) {
    HWND running = FindWindowW(identity.c_str(), nullptr);
    if (running != nullptr) {
        ShowWindow(running, SW_RESTORE);
        SetForegroundWindow(running);
        return;
    }
    MessageBoxW(nullptr,
                L"This game data folder is already in use. Close its other game window before "
                L"trying again.",
                kCaption, MB_OK | MB_ICONINFORMATION);
}

int runGame(HINSTANCE instance, int showCommand) {
    std::optional<tvn::app::GameOptions> options;
    std::optional<tvn::app::DataFolderReservation> reservation;
    std::unique_ptr<tvn::app::DesktopApp> app;
    std::wstring failure;
    std::wstring failureCaption = kCaption;
    int exitCode = 0;
    try {
        options = tvn::app::readGameArguments();
        reservation = tvn::app::reserveDataFolder(options->dataRoot);
        if (!reservation->isOwner()) {
            showRunningGame(reservation->identity());
            return 0;
        }
        becomeDpiAware();
        app = std::make_unique<tvn::app::DesktopApp>(*options, reservation->identity());
        exitCode = app->run(instance, showCommand);
        if (app->runFailure()) {
            // The running game failed, in message handling or in a frame step: one caption
            // for both.
            failure = *app->runFailure();
            failureCaption = L"Native game failed";
        }
    } catch (const std::exception& error) {
        failure = tvn::app::exceptionMessageText(error);
    }
    // The window is gone (detached from the application object and destroyed, or never made)
    // before the application object goes and any box is shown, so no message can reach a
    // destroyed application object.
    app.reset();
    reservation.reset();
    options.reset();
    if (!failure.empty()) {
        MessageBoxW(nullptr, failure.c_str(), failureCaption.c_str(), MB_OK | MB_ICONERROR);
        return 1;
    }
    return exitCode;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return runGame(instance, showCommand);
}
