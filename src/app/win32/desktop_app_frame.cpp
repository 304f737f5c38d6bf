// One frame of the loop: the pad read, the game stepped, the picture presented and the title
// kept up to date.

#include "app/win32/desktop_app.h"

#include <stdexcept>
#include <vector>

#include "app/window_title.h"
#include "platform/game_pad.h"
#include "platform/wide_text.h"

namespace tvn::app {

namespace {

// Handed to the poller as its way of reading a pad. An empty result means that no reading was
// available for that index.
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

}  // namespace

// Runs in a fixed order: pad, menu, game step, picture, title. Without a session the pad only
// drives the launcher, and the rest is skipped.
void DesktopApp::tick(double elapsedSeconds) {
    const PadPoll poll = padPoller_.poll(now(), readPad);
    // True only on the frame a pad appears, so it has to be worked out before pad_ is overwritten
    // with the new poll.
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
    // Taken before the pad can change the menu. A frame that closes the menu therefore does not
    // step the game, and one that opens it is stopped by stepGame's own check.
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
        // A Start press only toggles the menu; the else keeps the same poll from also working the
        // menu it has just opened.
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
        // UpdateWindow sends WM_PAINT straight to the window procedure, so the frame just stepped
        // is drawn before this call returns. A minimised window has nothing to draw.
        InvalidateRect(window_, nullptr, FALSE);
        UpdateWindow(window_);
    }
    updateTitle(now());
}

void DesktopApp::stepGame(double elapsedSeconds) {
    if (!active_ || !session_ || window_ == nullptr || gameMenu_.isOpen()) {
        return;
    }
    // Passed on before each step because the menu can change the live settings between frames.
    session_->setNavigationMode(live_.navigation);
    session_->setTimingCategory(live_.timing);
    const SessionStepResult result =
        session_->tick(keyboard_.buildFrameInput(inputContext(), pad_.state), elapsedSeconds);
    probe_.seeStep(result.raceStarted, result.raceLeft, result.audioEvents.size());
    if (session_->quitAllowed()) {
        // DestroyWindow delivers WM_DESTROY before it returns, so window_ is already null and
        // nothing below may use it.
        DestroyWindow(window_);
        return;
    }
    if (reopenMenuAfterClose_ && !session_->isQuitPending()) {
        reopenMenuAfterClose_ = false;
        openGameMenu(window_);
        return;
    }
    // Until one of these happens, inputContext repeats the leave request in every step's input.
    if (result.raceStarted || result.raceLeft || session_->isRaceStopped()) {
        leaveRaceRequest_ = false;
    }
    // Cleared only after the session's tick; the early returns above leave the typed keys alone.
    keyboard_.clearTypedKeys();
    audio_.afterStep(result, isLiveRaceActive(), muted_, [this] { return session_->raceAudio(); });
    if (result.routeUnavailable) {
        // The message box runs its own message loop and takes the focus, so key releases would not
        // reach this window and held keys would seem stuck.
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
    state.escapeOpensMenu = session_->isRacing() || session_->showsOpeningFirstStage();
    state.settingsNotSaved = !statusText_.empty();
    // During a race the save status stays out of the title unless the menu is open.
    state.showSaveStatus = !session_->isRacing() || gameMenu_.isOpen();
    state.saveStatus = platform::wideFromUtf8(session_->saveStatusText());
    SetWindowTextW(window_, gameTitle(state).c_str());
}

// Fetches the canvas first, then draws everything off-screen and copies it once. A null canvas
// selects the launcher's picture.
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
    // BeginPaint also marks the window as up to date; without it Windows would go on sending
    // WM_PAINT. Each successful call needs one EndPaint, which is why the handler below calls it
    // before rethrowing.
    HDC dc = BeginPaint(window, &ps);
    if (dc == nullptr) {
        throw std::runtime_error("Cannot begin native game paint");
    }
    RECT client{};
    GetClientRect(window, &client);
    // The client area can be empty, as in a minimised window, and ensure throws for such a size.
    if (client.right > 0 && client.bottom > 0) {
        try {
            HDC memory = backBuffer_.ensure(dc, client.right, client.bottom);
            {
                // The inner block ends the guard before present, so an origin or clip region set
                // while drawing is undone before the copy.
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
        // Only game pictures count towards the frame rate; launcher paints do not.
        if (canvas != nullptr && !IsIconic(window)) {
            frameRate_.countPresentedFrame();
            probe_.seePresentedPicture(*canvas);
        }
    }
    EndPaint(window, &ps);
}

}  // namespace tvn::app
