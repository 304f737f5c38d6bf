// The launcher's commands: quitting, importing a disk image through the open-file dialog, and
// Play, which saves the launcher's settings and starts the game session in the window.

#include "app/win32/desktop_app.h"

#include <commdlg.h>

#include <array>
#include <vector>

#include "app/virtual_keys.h"

namespace tvn::app {

void DesktopApp::launcherAction(HWND window, LauncherCommand command) {
    switch (command) {
        case LauncherCommand::Quit:
            DestroyWindow(window);
            break;
        case LauncherCommand::ChooseDiskImage:
            chooseDiskImage(window);
            break;
        case LauncherCommand::Play:
            play(window);
            break;
        case LauncherCommand::None:
            break;
    }
}

void DesktopApp::chooseDiskImage(HWND window) {
    // The buffer also carries the initial file name into the dialog; starting with a null
    // character means there is none.
    std::vector<wchar_t> file(32'768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window;
    // Pairs of description and pattern, each ended by a null. The literal's own terminator adds
    // the second null that closes the list.
    dialog.lpstrFilter = L"Amiga disk images (*.adf)\0*.adf\0All files\0*.*\0";
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = L"Choose your original Torvane ADF";
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    // Zero means cancelled or failed; in both cases the launcher keeps what it had.
    if (GetOpenFileNameW(&dialog)) {
        launcher_.importDiskImage(std::filesystem::path(file.data()));
        launcherWindow_.refresh(launcher_);
        launcherWindow_.focusDefault(launcher_);
    }
    // Done after a cancel as well, because the key that closed the dialog may still be down.
    launcherWindow_.holdNavigation();
}

// Only a refused save stops the start. Settings that could not be saved still start the game, with
// the status text telling so.
void DesktopApp::play(HWND window) {
    const PlaySave saved = launcher_.saveForPlay();
    if (saved == PlaySave::Refused) {
        launcherWindow_.refresh(launcher_);
        return;
    }
    statusText_ = saved == PlaySave::NotSaved ? kSettingsNotSavedText : L"";
    try {
        GameSessionStart start;
        start.assetPackPath = launcher_.assetPackPath();
        start.recordingsFolder = launcher_.recordingsFolder();
        start.settingsPath = settingsPath_;
        start.dataPaths = dataPaths_;
        start.settings = launcher_.editedSettings();
        gameMenu_.reset(launcher_.editedSettings());
        settingsFile_.emplace(settingsPath_);
        leaveRaceRequest_ = false;
        reopenMenuAfterClose_ = false;
        // The key handlers choose between launcher and game by session_, so the menu, the settings
        // file and the request flags are made ready before it is set. If the start throws, it
        // stays unset.
        session_ = startGameSession(start);
        session_->setNavigationMode(live_.navigation);
        session_->setTimingCategory(live_.timing);
        launcherWindow_.show(false);
        presentation_.applyWindowMode(window, live_, false);
        // Key messages go to the focused window, so the focus must leave the launcher's controls
        // for the main window.
        SetFocus(window);
        releaseKeys();
        // The keys that started the game act in it only after they are let go.
        constexpr std::array kNavigationKeys{vk::kEnter,      vk::kSpace,      vk::kEscape,
                                             vk::kUp,         vk::kDown,       vk::kLeft,
                                             vk::kRight,      vk::letter('W'), vk::letter('A'),
                                             vk::letter('S'), vk::letter('D')};
        holdKeysTheSystemHolds(kNavigationKeys);
        // Restarted after the session is made, so the time spent starting it does not enter the
        // frame rate.
        frameRate_.restart(now());
        pacer_.markFirstStep();
        InvalidateRect(window, nullptr, FALSE);
    } catch (const std::exception& failure) {
        // Also reached when a step after the session's creation throws, so the session is dropped
        // first and the key handlers serve the launcher again. Full screen is left before the
        // launcher is laid out in the window.
        session_.reset();
        presentation_.setFullscreen(window, false);
        launcher_.checkAssetPack();
        launcher_.setStartFailure(failure);
        launcherWindow_.show(true);
        launcherWindow_.layout(window);
        launcherWindow_.refresh(launcher_);
        launcherWindow_.focusDefault(launcher_);
    }
}

}  // namespace tvn::app
