// The game menu over a running game: opening it, feeding it the held buttons, and carrying out
// what it asks for (saving the settings, leaving the race, clearing the personal best, closing).

#include "app/virtual_keys.h"
#include "app/win32/desktop_app.h"
#include "platform/wide_text.h"

namespace tvn::app {

bool DesktopApp::isLiveRaceActive() const {
    return isRacePhase() && !session_->isRaceStopped();
}

bool DesktopApp::opensGameMenu(std::uint32_t virtualKey) const {
    if (virtualKey == vk::kEscape) {
        return session_->frontEndPhase() == 4 || session_->showsOpeningFirstStage();
    }
    return virtualKey == vk::letter('P') && !session_->isTypingText();
}

std::uint8_t DesktopApp::heldMenuButtons() const {
    return keyboard_.heldMenuButtons(pad_.state);
}

CloseConfirmationKind DesktopApp::closeConfirmationKind() const {
    CloseContext context;
    context.additionalLocalPlayers = session_->additionalLocalPlayers();
    context.careerOpen = session_->isCareerOpen();
    context.multiplayerGameOpen = session_->isMultiplayerGameOpen();
    context.liveRaceActive = isLiveRaceActive();
    context.competitionRace = session_->isCompetitionRace();
    return tvn::app::closeConfirmationKind(context);
}

void DesktopApp::openGameMenu(HWND window) {
    syncMenuRecordTexts();
    gameMenu_.open(isLiveRaceActive(), heldMenuButtons(), closeConfirmationKind());
    releaseKeys();
    applyWindowMode(window, false);
}

void DesktopApp::pauseIntoMenu(std::uint8_t heldButtons) {
    gameMenu_.pauseIntoMenu(heldButtons, isLiveRaceActive(), closeConfirmationKind());
}

void DesktopApp::handleMenuButtons(HWND window) {
    syncMenuRecordTexts();
    const GameMenuState before = gameMenu_.state;
    bool applied = false;
    // A failed save keeps the page open with the status text, so Apply can be chosen again.
    if (gameMenu_.handleButtons(heldMenuButtons()) && saveDisplaySettings()) {
        gameMenu_.leaveSettings();
        applied = true;
    }
    if (gameMenu_.state != before) {
        releaseKeys();
    }
    applyWindowMode(window, applied);
    switch (gameMenu_.takeResult()) {
        case GameMenuResult::LeaveRace:
            // Sent with every step until the session reports the race over, so a first step
            // that does not end it loses nothing.
            leaveRaceRequest_ = true;
            releaseKeys();
            break;
        case GameMenuResult::Quit:
            requestClose(window);
            return;
        case GameMenuResult::ClearPersonalBest:
            session_->clearPersonalBest();
            syncMenuRecordTexts();
            gameMenu_.previousButtons = 0;
            gameMenu_.waitForRelease = true;
            releaseKeys();
            break;
        case GameMenuResult::None:
            break;
    }
}

void DesktopApp::toggleGameMenu(HWND window) {
    if (!gameMenu_.isOpen()) {
        openGameMenu(window);
        return;
    }
    // P and Start go back one level, not straight out.
    gameMenu_.back();
    releaseKeys();
    applyWindowMode(window, false);
}

void DesktopApp::handleSettingsKey(HWND window, std::uint32_t virtualKey) {
    if (virtualKey == vk::kF10) {
        if (gameMenu_.state == GameMenuState::QuitConfirmation ||
            gameMenu_.state == GameMenuState::ClearPbConfirmation) {
            return;
        }
        if (gameMenu_.state == GameMenuState::Settings) {
            gameMenu_.back();
        } else {
            gameMenu_.openSettings(heldMenuButtons());
        }
        releaseKeys();
    } else {
        live_.fullscreen = live_.fullscreen != 0 ? 0 : 1;
        // On the settings page the change waits for Apply like the page's own.
        if (gameMenu_.state != GameMenuState::Settings) {
            saveDisplaySettings();
        }
    }
    applyWindowMode(window, false);
}

void DesktopApp::applyWindowMode(HWND window, bool applied) {
    if (session_) {
        session_->setTimingCategory(live_.timing);
    }
    const bool settingsOpen = gameMenu_.state == GameMenuState::Settings;
    if (settingsOpen && !settingsPlacementSaved_) {
        presentation_.saveSettingsPlacement(window);
        presentation_.applyWindowMode(window, live_, false);
    } else {
        presentation_.applyWindowMode(window, live_, false);
        if (!settingsOpen && settingsPlacementSaved_) {
            // Applied choices keep the new placement; Cancel and back restore the old one.
            presentation_.restoreSettingsPlacement(window, applied);
        }
    }
    settingsPlacementSaved_ = settingsOpen;
    InvalidateRect(window, nullptr, FALSE);
}

void DesktopApp::syncMenuRecordTexts() {
    if (!session_) {
        return;
    }
    GameMenuRecord record;
    record.raceActive = session_->isPersonalBestRaceActive();
    record.clearable = session_->hasClearablePersonalBest();
    record.label = platform::wideFromUtf8(session_->personalBestMenuLabel());
    record.value = platform::wideFromUtf8(session_->personalBestMenuValue());
    record.timing = session_->effectiveTimingCategory();
    gameMenu_.updateRecord(record);
}

bool DesktopApp::saveDisplaySettings() {
    const bool saved = settingsFile_ && settingsFile_->save(live_);
    statusText_ = saved ? L"" : kSettingsNotSavedText;
    return saved;
}

void DesktopApp::requestClose(HWND window) {
    if (!session_ || session_->requestQuit()) {
        DestroyWindow(window);
        return;
    }
    // The session's careers page now owns the input; when the player cancels it, the game menu
    // comes back by itself (stepGame).
    reopenMenuAfterClose_ = session_->isQuitPending();
    while (gameMenu_.back() != GameMenuState::Closed) {
    }
    releaseKeys();
    applyWindowMode(window, false);
}

void DesktopApp::paintOverlays(HDC target, int clientWidth, int clientHeight) {
    overlays_.drawGameMenu(target, clientWidth, clientHeight, gameMenu_, statusText_);
    if (gameMenu_.state != GameMenuState::Settings) {
        overlays_.drawNotice(target, clientWidth, clientHeight,
                             platform::wideFromUtf8(session_->personalBestNoticeText()),
                             session_->personalBestNoticeIsWarning());
    }
    if (frameRateLine_) {
        overlays_.drawFrameRateLine(target, clientWidth, clientHeight,
                                    frameRate_.framesPerSecond());
    }
}

}  // namespace tvn::app
