// The session's side of the multiplayer overlay, the Practice selection and the Hall browser, as
// it stands before those exist: no multiplayer page is ever open and no multiplayer game either,
// so the frame handler declines every frame and the multiplayer autosave has nothing to do. The
// operations that only an open overlay or a store can reach fail loudly.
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
void NativeGame::autosaveMultiplayer() {}

void NativeGame::enterMultiplayerMode(const std::filesystem::path&) {
    notBuilt("NativeGame::enterMultiplayerMode");
}
void NativeGame::openHallBrowser(const FrameInput&) {
    notBuilt("NativeGame::openHallBrowser");
}
void NativeGame::resumeHallBrowser() {
    notBuilt("NativeGame::resumeHallBrowser");
}
bool NativeGame::handleHallBrowserInput(double, const FrameInput&, FrameResult&) {
    notBuilt("NativeGame::handleHallBrowserInput");
}
runtime::NativeMenuImage NativeGame::composeRivalBanner() {
    notBuilt("NativeGame::composeRivalBanner");
}
runtime::NativeMenuImage NativeGame::buildMultiplayerOverlayPage() {
    notBuilt("NativeGame::buildMultiplayerOverlayPage");
}
void NativeGame::createMultiplayerGame() {
    notBuilt("NativeGame::createMultiplayerGame");
}
void NativeGame::capturePreRaceMultiplayerCheckpoint() {
    notBuilt("NativeGame::capturePreRaceMultiplayerCheckpoint");
}
void NativeGame::setMultiplayerPage(std::uint32_t) {
    notBuilt("NativeGame::setMultiplayerPage");
}
void NativeGame::beginNewMultiplayerGame() {
    notBuilt("NativeGame::beginNewMultiplayerGame");
}
bool NativeGame::openMultiplayerGame(const std::string&) {
    notBuilt("NativeGame::openMultiplayerGame");
}
void NativeGame::saveMultiplayerGame() {
    notBuilt("NativeGame::saveMultiplayerGame");
}

}  // namespace tvn
