// The session's side of the careers and multiplayer overlays, the Practice selection and the
// Hall browser, as it stands before those overlays exist: no overlay page is ever open, so
// the frame handlers decline every frame and the autosave has nothing to do. The operations
// that only an open overlay or a store can reach fail loudly.
#include <stdexcept>

#include "session/game/native_game.h"

namespace tvn {

namespace {

[[noreturn]] void notBuilt(const char* what) {
    throw std::logic_error(std::string(what) + " not built yet");
}

}  // namespace

bool NativeGame::handleMultiplayerOverlayInput(double, const FrameInput&, FrameResult&) {
    return false;
}
bool NativeGame::confirmPendingFinish(double, const FrameInput&, FrameResult&) {
    return false;
}
bool NativeGame::handleCareerOverlayInput(double, const FrameInput&, FrameResult&) {
    return false;
}
void NativeGame::autosaveAfterNativeStep(std::uint32_t) {}

// Absent stores count as idle and without failure.
bool NativeGame::flushSaves(bool retry) {
    if (retry) {
        if (saveStore_) {
            saveStore_->retryFailed();
        }
        if (hallStore_) {
            hallStore_->retry();
        }
        if (enhancedHallStore_) {
            enhancedHallStore_->retry();
        }
    }
    bool fine = true;
    if (saveStore_) {
        fine = saveStore_->waitUntilIdle() && fine;
    }
    if (hallStore_) {
        fine = hallStore_->waitUntilIdle() && fine;
    }
    if (enhancedHallStore_) {
        fine = enhancedHallStore_->waitUntilIdle() && fine;
    }
    return fine;
}

void NativeGame::enterCareersMode(const std::filesystem::path&, const std::filesystem::path&,
                                  const std::filesystem::path&, const std::filesystem::path&) {
    notBuilt("NativeGame::enterCareersMode");
}
void NativeGame::enterMultiplayerMode(const std::filesystem::path&) {
    notBuilt("NativeGame::enterMultiplayerMode");
}
void NativeGame::saveCareerCheckpoint(bool) {
    notBuilt("NativeGame::saveCareerCheckpoint");
}
void NativeGame::openHallBrowser(const FrameInput&) {
    notBuilt("NativeGame::openHallBrowser");
}
void NativeGame::resumeHallBrowser() {
    notBuilt("NativeGame::resumeHallBrowser");
}
runtime::NativeMenuImage NativeGame::composeRivalBanner() {
    notBuilt("NativeGame::composeRivalBanner");
}
runtime::NativeMenuImage NativeGame::buildCareerOverlayPage() {
    notBuilt("NativeGame::buildCareerOverlayPage");
}
runtime::NativeMenuImage NativeGame::buildMultiplayerOverlayPage() {
    notBuilt("NativeGame::buildMultiplayerOverlayPage");
}
bool NativeGame::requestSavedGameAction(std::uint32_t, const std::string&) {
    notBuilt("NativeGame::requestSavedGameAction");
}
void NativeGame::setCareerPage(std::uint32_t) {
    notBuilt("NativeGame::setCareerPage");
}
void NativeGame::createCareer() {
    notBuilt("NativeGame::createCareer");
}
void NativeGame::createMultiplayerGame() {
    notBuilt("NativeGame::createMultiplayerGame");
}
void NativeGame::capturePreRaceMultiplayerCheckpoint() {
    notBuilt("NativeGame::capturePreRaceMultiplayerCheckpoint");
}

}  // namespace tvn
