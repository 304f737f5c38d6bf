#include "app/win32/desktop_app.h"

#include <commdlg.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "app/amiga_raw_key.h"
#include "app/display_settings_file.h"
#include "app/virtual_keys.h"
#include "app/window_title.h"
#include "platform/game_pad.h"

namespace tvn::app {

namespace {

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<PadState> readPad(std::uint32_t index) {
    const std::optional<platform::GamePadReading> reading = platform::readGamePad(index);
    if (!reading) {
        return std::nullopt;
    }
    PadState pad;
    pad.buttons = reading->buttons;
    pad.leftStickX = reading->leftStickX;
    pad.leftStickY = reading->leftStickY;
    pad.leftTrigger = reading->leftTrigger;
    pad.rightTrigger = reading->rightTrigger;
    return pad;
}

bool systemReportsHeld(int key) {
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

std::wstring wideFromUtf8Bytes(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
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
    session_.reset();
    if (timer_ != nullptr) {
        CloseHandle(timer_);
    }
}

std::int64_t DesktopApp::now() const {
    return steadyNanoseconds();
}

bool DesktopApp::isRacePhase() const {
    return session_ && session_->frontEndPhase() == 4 && !session_->isTransitionRunning();
}

bool DesktopApp::filtersHeldKeys() const {
    return session_ && !isRacePhase() && live_.navigation == NavigationMode::Responsive;
}

InputContext DesktopApp::inputContext() const {
    InputContext context;
    context.menuInputActive = session_ && session_->isMenuInputActive();
    context.navigation = live_.navigation;
    context.controls = live_.controls;
    context.leaveRace = leaveRaceRequest_;
    return context;
}

void DesktopApp::releaseKeys() {
    const std::uint8_t held = keyboard_.releaseKeys(
        pad_.state, !session_ || isRacePhase() || live_.navigation != NavigationMode::Responsive);
    if (session_) {
        FrameInput reset;
        reset.menuButtons = held & 0x1F;
        reset.back = (held & kMenuBack) != 0 ? 1 : 0;
        session_->resetNavigationInput(reset);
    }
    audio_.pause();
}

LRESULT DesktopApp::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            window_ = window;
            return 0;
        case WM_DESTROY:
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
        case WM_ACTIVATEAPP:
            active_ = wParam != 0;
            if (!active_) {
                if (isRacePhase()) {
                    pauseIntoMenu(0);
                }
                releaseKeys();
                keyboard_.clearHeldSinceChange();
                gameMenu_.waitForRelease = true;
                gameMenu_.previousButtons = 0;
                launcherWindow_.holdNavigation();
            } else if (filtersHeldKeys()) {
                for (int key = 0; key < 256; ++key) {
                    if (systemReportsHeld(key)) {
                        keyboard_.holdUntilReleased(static_cast<std::uint32_t>(key));
                    }
                }
            }
            return 0;
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            if (session_) {
                RECT r{0, 0, 320, 240};
                AdjustWindowRectExForDpi(
                    &r, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                    static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                    GetDpiForWindow(window));
                limits->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
            } else {
                limits->ptMinTrackSize = {740, 640};
            }
            return 0;
        }
        case WM_DRAWITEM:
            if (session_) {
                break;
            }
            launcherWindow_.drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 1;
        case WM_ERASEBKGND:
            return 1;
        case WM_WINDOWPOSCHANGED: {
            HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
            if (monitor != lastMonitor_) {
                lastMonitor_ = monitor;
                backBuffer_.release();
            }
            break;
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
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            if (session_) {
                presentation_.applyWindowMode(window, live_, true);
            }
            return 0;
        }
        case WM_COMMAND:
            if (!session_ && (HIWORD(wParam) == 0 || HIWORD(wParam) == 1)) {
                launcherAction(window, launcherWindow_.command(LOWORD(wParam), launcher_));
            }
            return 0;
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            if (session_) {
                break;
            }
            return reinterpret_cast<LRESULT>(
                launcherWindow_.controlColours(reinterpret_cast<HDC>(wParam)));
        case kLauncherNavigationMessage:
            if (!session_) {
                launcherAction(window, launcherWindow_.navigate(NavigationSource::Keys,
                                                                static_cast<std::uint32_t>(wParam),
                                                                launcher_));
            }
            return 0;
        case WM_SYSCOMMAND:
            // A menu request without a key (a lone Alt, F10) would put the window into menu mode,
            // which swallows the next key; Alt with a key (Alt+F4, Alt+Space) still works.
            if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) {
                return 0;
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (message == WM_SYSKEYDOWN && wParam != VK_F10 && wParam != VK_F11) {
                break;
            }
            handleKeyDown(window, wParam, lParam);
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (message == WM_SYSKEYUP && wParam != VK_F10 && wParam != VK_F11) {
                break;
            }
            handleKeyUp(window, wParam, lParam);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void DesktopApp::handleKeyDown(HWND window, WPARAM key, LPARAM flags) {
    const bool repeat = (flags & (1 << 30)) != 0;
    if (!session_) {
        if (!repeat) {
            launcherAction(
                window, launcherWindow_.navigate(NavigationSource::Keys,
                                                 launcherKeyBits(static_cast<std::uint32_t>(key)),
                                                 launcher_));
        }
        return;
    }
    const auto virtualKey = static_cast<std::uint32_t>(key);
    const bool typing = session_->isMenuInputActive();
    if (virtualKey == vk::kF10 || virtualKey == vk::kF11) {
        if (!repeat) {
            handleSettingsKey(window, virtualKey);
        }
        return;
    }
    if (virtualKey == vk::letter('F') && !typing) {
        if (!repeat) {
            frameRateLine_ = !frameRateLine_;
            InvalidateRect(window, nullptr, FALSE);
        }
        return;
    }
    if (gameMenu_.isOpen() && repeat) {
        return;
    }
    if (!keyboard_.recordKeyDown(virtualKey, filtersHeldKeys())) {
        return;
    }
    if (gameMenu_.isOpen()) {
        if (virtualKey == vk::letter('P')) {
            toggleGameMenu(window);
        } else {
            handleMenuButtons(window);
        }
        return;
    }
    if (opensGameMenu(virtualKey)) {
        if (!repeat) {
            openGameMenu(window);
        }
        return;
    }
    if (keyboard_.waitingForRelease()) {
        keyboard_.holdUntilReleased(virtualKey);
        return;
    }
    if (!repeat) {
        const auto scanCode = static_cast<std::uint32_t>((flags >> 16) & 0xFF);
        const bool extended = (flags & (1 << 24)) != 0;
        if (const auto raw = amigaRawKeyFromVirtualKey(virtualKey, scanCode, extended)) {
            keyboard_.queueTypedKey({*raw, 1});
        }
        if (!typing && virtualKey == vk::letter('M')) {
            muted_ = !muted_;
            audio_.setMuted(muted_);
        }
        if (!typing && virtualKey == vk::letter('I')) {
            live_.interpolate = live_.interpolate != 0 ? 0 : 1;
            saveDisplaySettings();
        }
    }
    stepGame(0.0);
    if (!isRacePhase()) {
        InvalidateRect(window, nullptr, FALSE);
    }
}

void DesktopApp::handleKeyUp(HWND window, WPARAM key, LPARAM flags) {
    if (!session_) {
        launcherWindow_.navigate(NavigationSource::Keys, 0, launcher_);
        return;
    }
    const auto virtualKey = static_cast<std::uint32_t>(key);
    keyboard_.recordKeyUp(virtualKey);
    if (virtualKey == vk::letter('F') && !session_->isMenuInputActive()) {
        return;
    }
    if (gameMenu_.isOpen()) {
        handleMenuButtons(window);
        return;
    }
    if ((virtualKey == vk::letter('P') && !session_->isTypingText()) ||
        keyboard_.waitingForRelease() || virtualKey == vk::kF10 || virtualKey == vk::kF11) {
        return;
    }
    const auto scanCode = static_cast<std::uint32_t>((flags >> 16) & 0xFF);
    const bool extended = (flags & (1 << 24)) != 0;
    if (const auto raw = amigaRawKeyFromVirtualKey(virtualKey, scanCode, extended)) {
        keyboard_.queueTypedKey({*raw, 0});
    }
    stepGame(0.0);
}

void DesktopApp::tick(double elapsedSeconds) {
    const PadPoll poll = padPoller_.poll(now(), readPad);
    const bool connected = poll.state.connected != 0 && pad_.state.connected == 0;
    pad_ = poll;
    if (!session_) {
        if (active_ && window_ != nullptr) {
            launcherAction(
                window_, launcherWindow_.navigate(NavigationSource::Pad, padMenuButtons(pad_.state),
                                                  launcher_));
        }
        return;
    }
    const bool menuWasClosed = !gameMenu_.isOpen();
    if (connected) {
        releaseKeys();
    }
    if (poll.disconnected != 0) {
        if (isRacePhase()) {
            pauseIntoMenu(heldMenuButtons());
        }
        releaseKeys();
    }
    if (active_ && window_ != nullptr) {
        if (poll.startPressed != 0) {
            toggleGameMenu(window_);
        } else if (gameMenu_.isOpen()) {
            handleMenuButtons(window_);
        }
    }
    if (window_ == nullptr) {
        return;
    }
    keyboard_.endWaitWhenIdle(pad_.state);
    const auto raceControls = [this] {
        return keyboard_.buildFrameInput(inputContext(), pad_.state).raceControls;
    };
    if (menuWasClosed && !probe_.holdsFrame(raceControls)) {
        probe_.seeFrameStep();
        stepGame(probe_.stepSeconds(elapsedSeconds));
    }
    if (window_ != nullptr && !IsIconic(window_)) {
        InvalidateRect(window_, nullptr, FALSE);
        UpdateWindow(window_);
    }
    updateTitle(now());
}

void DesktopApp::stepGame(double elapsedSeconds) {
    if (!active_ || !session_ || window_ == nullptr || gameMenu_.isOpen()) {
        return;
    }
    session_->setNavigationMode(live_.navigation);
    session_->setTimingCategory(live_.timing);
    const SessionStepResult result =
        session_->tick(keyboard_.buildFrameInput(inputContext(), pad_.state), elapsedSeconds);
    probe_.seeStep(result.raceStarted, result.raceLeft, result.audioEvents.size());
    if (session_->quitAllowed()) {
        DestroyWindow(window_);
        return;
    }
    if (reopenMenuAfterClose_ && !session_->isQuitPending()) {
        reopenMenuAfterClose_ = false;
        openGameMenu(window_);
        return;
    }
    if (result.raceStarted || result.raceLeft || session_->isRaceStopped()) {
        leaveRaceRequest_ = false;
    }
    keyboard_.clearTypedKeys();
    audio_.afterStep(result, isLiveRaceActive(), muted_, [this] { return session_->raceAudio(); });
    if (result.routeUnavailable) {
        releaseKeys();
        MessageBoxW(window_, L"This route is unavailable in the current game mode.",
                    L"Torvane \u2014 native port", MB_OK | MB_ICONINFORMATION);
    }
}

void DesktopApp::updateTitle(std::int64_t nowNanoseconds) {
    if (!session_ || window_ == nullptr || !frameRate_.update(nowNanoseconds)) {
        return;
    }
    TitleState state;
    state.framesPerSecond = frameRate_.framesPerSecond();
    state.menuOpen = gameMenu_.isOpen();
    state.interpolate = live_.interpolate != 0;
    state.escapeOpensMenu = session_->frontEndPhase() == 4 || session_->showsOpeningFirstStage();
    state.settingsNotSaved = !statusText_.empty();
    state.showSaveStatus = session_->frontEndPhase() != 4 || gameMenu_.isOpen();
    state.saveStatus = wideFromUtf8Bytes(session_->saveStatusText());
    SetWindowTextW(window_, gameTitle(state).c_str());
}

void DesktopApp::paint(HWND window) {
    const std::vector<std::uint32_t>* canvas = nullptr;
    if (session_) {
        session_->setPracticeGhostEnabled(live_.practiceGhost != 0);
        session_->setTimingCategory(live_.timing);
        canvas = session_->displayCanvas(live_.interpolate != 0, gameMenu_.isOpen(), live_.aspect);
        if (canvas != nullptr) {
            probe_.seeCanvas(window, *canvas, live_);
        }
        syncMenuRecordTexts();
    }
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    if (dc == nullptr) {
        throw std::runtime_error("Cannot begin native game paint");
    }
    RECT client{};
    GetClientRect(window, &client);
    if (client.right > 0 && client.bottom > 0) {
        try {
            HDC memory = backBuffer_.ensure(dc, client.right, client.bottom);
            {
                PaintStateGuard guard(memory);
                if (canvas != nullptr) {
                    presentation_.drawCanvas(memory, client.right, client.bottom, *canvas, live_);
                    paintOverlays(memory, client.right, client.bottom);
                } else {
                    launcherWindow_.paint(memory, client.right, client.bottom, launcher_);
                }
            }
            backBuffer_.present(dc);
        } catch (...) {
            EndPaint(window, &ps);
            throw;
        }
        if (canvas != nullptr && !IsIconic(window)) {
            frameRate_.countPresentedFrame();
            probe_.seePresentedPicture(*canvas);
        }
    }
    EndPaint(window, &ps);
}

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
    std::vector<wchar_t> file(32'768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window;
    dialog.lpstrFilter = L"Amiga disk images (*.adf)\0*.adf\0All files\0*.*\0";
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = L"Choose your original Torvane ADF";
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (GetOpenFileNameW(&dialog)) {
        launcher_.importDiskImage(std::filesystem::path(file.data()));
        launcherWindow_.refresh(launcher_);
        launcherWindow_.focusDefault(launcher_);
    }
    launcherWindow_.holdNavigation();
}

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
        session_ = startGameSession(start);
        session_->setNavigationMode(live_.navigation);
        session_->setTimingCategory(live_.timing);
        launcherWindow_.show(false);
        presentation_.applyWindowMode(window, live_, false);
        SetFocus(window);
        releaseKeys();
        for (const std::uint32_t key :
             {vk::kEnter, vk::kSpace, vk::kEscape, vk::kUp, vk::kDown, vk::kLeft, vk::kRight,
              vk::letter('W'), vk::letter('A'), vk::letter('S'), vk::letter('D')}) {
            if (systemReportsHeld(static_cast<int>(key))) {
                keyboard_.holdUntilReleased(key);
            }
        }
        frameRate_.restart(now());
        pacer_.markFirstStep();
        InvalidateRect(window, nullptr, FALSE);
    } catch (const std::exception& failure) {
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
