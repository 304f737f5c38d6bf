/*
 * Forwards the game's public calls to a single State object, which holds the session and does the
 * work, so that callers are kept apart from its definition. Construction builds the chip RAM image
 * from the asset pack, or takes one already built, and hands it to the state. After that the host
 * drives the game through tick with the elapsed time and the frame's input, and fetches the
 * picture from displayCanvas. The other calls query the state, change settings, enter the saved
 * modes or deal with saving and quitting. Only the wait for the Hall reads has logic of its own.
 */
#include "game_session/native_game.h"

#include <utility>

#include "game_session/native_game_state.h"

namespace tvn {

// Builds the image from the pack first and then delegates to the constructor below, so both ways
// in create the state in one place.
NativeGame::NativeGame(const std::filesystem::path& assetPackPath, std::wstring recordingsFolder,
                       StartMode startMode, const std::filesystem::path& nativeSavePath)
    : NativeGame(buildChipRamImage(assetPackPath), std::move(recordingsFolder), startMode,
                 nativeSavePath) {}

NativeGame::NativeGame(NativeGameData data, std::wstring recordingsFolder, StartMode startMode,
                       const std::filesystem::path& nativeSavePath)
    : state_(std::make_unique<State>(std::move(data), std::move(recordingsFolder), startMode,
                                     nativeSavePath)) {}

// Defined here, where native_game_state.h has made State a complete type; the unique_ptr needs
// that to delete it.
NativeGame::~NativeGame() = default;

bool NativeGame::isOpeningActive() const {
    return state_->isOpeningActive();
}
NativeMenuPhase NativeGame::frontEndPhase() const {
    return state_->frontEndPhase();
}
bool NativeGame::isRacing() const {
    return state_->isRacing();
}
bool NativeGame::isRaceStopped() const {
    return state_->isRaceStopped();
}
bool NativeGame::isOverlayPageOpen() const {
    return state_->isOverlayPageOpen();
}
bool NativeGame::isMenuInputActive() const {
    return state_->isMenuInputActive();
}
TransitionStep NativeGame::transitionStep() const {
    return state_->transitionStep();
}
bool NativeGame::isTransitionRunning() const {
    return state_->isTransitionRunning();
}
Interstitial NativeGame::interstitial() const {
    return state_->interstitial();
}
void NativeGame::setNavigationMode(NavigationMode mode) {
    state_->setNavigationMode(mode);
}
void NativeGame::setTimingCategory(TimingCategory category) {
    state_->setTimingCategory(category);
}
TimingCategory NativeGame::effectiveTimingCategory() const {
    return state_->effectiveTimingCategory();
}
void NativeGame::resetNavigationInput(const FrameInput& input) {
    state_->resetNavigationInput(input);
}
void NativeGame::setGhostDisplay(bool shown) {
    state_->setGhostDisplay(shown);
}

// The elapsed time is in seconds and is passed on together with the input. Menu repeat timing,
// such as the multiplayer overlay's navigation filter, depends on it, so it should be the time
// since the previous tick.
FrameResult NativeGame::tick(double elapsedSeconds, const FrameInput& input) {
    return state_->tick(elapsedSeconds, input);
}
const PresentationCanvas& NativeGame::displayCanvas(bool interpolate, bool menuOpen,
                                                    std::uint32_t view) {
    return state_->displayCanvas(interpolate, menuOpen, view);
}

std::string NativeGame::personalBestNoticeText() const {
    return state_->personalBestNoticeText();
}
bool NativeGame::personalBestNoticeIsWarning() const {
    return state_->personalBestNoticeIsWarning();
}
bool NativeGame::isPersonalBestRaceActive() const {
    return state_->isPersonalBestRaceActive();
}
bool NativeGame::hasClearablePersonalBest() const {
    return state_->hasClearablePersonalBest();
}
std::string NativeGame::personalBestMenuLabel() const {
    return state_->personalBestMenuLabel();
}
std::string NativeGame::personalBestMenuValue() const {
    return state_->personalBestMenuValue();
}
bool NativeGame::clearPersonalBest() {
    return state_->clearPersonalBest();
}
std::string NativeGame::saveStatusText() const {
    return state_->saveStatusText();
}

void NativeGame::enterCareersMode(const std::filesystem::path& dataRoot,
                                  const std::filesystem::path& originalHallFolder,
                                  const std::filesystem::path& enhancedHallFolder,
                                  const std::filesystem::path& settingsPath,
                                  platform::FileSystem& fileSystem) {
    state_->enterCareersMode(dataRoot, originalHallFolder, enhancedHallFolder, settingsPath,
                             fileSystem);
}
// Throws std::logic_error unless the save store exists, the opening is at its player-count menu
// and the mode has not been entered before. Call it only at that menu.
void NativeGame::enterMultiplayerMode(const std::filesystem::path& settingsPath) {
    state_->multiplayerGames().enterMode(settingsPath);
}
bool NativeGame::flushSaves(bool retry) {
    return state_->flushSaves(retry);
}
// Blocks the calling thread, first on one store and then on the other. Either may be absent, in
// which case its pointer is null and it is skipped, so the call returns at once when there is no
// Hall store.
void NativeGame::waitForHallReads() {
    if (runtime::HallStore* store = state_->hallStore()) {
        store->waitUntilBrowsed();
    }
    if (runtime::EnhancedHallStore* store = state_->enhancedHallStore()) {
        store->waitUntilBrowsed();
    }
}
bool NativeGame::requestQuit() {
    return state_->requestQuit();
}
bool NativeGame::quitAllowed() const {
    return state_->quitAllowed();
}
bool NativeGame::isQuitPending() const {
    return state_->isQuitPending();
}

// The non-const overload gives direct write access to the running game's memory, so changes made
// through it act on the session itself and not on a copy.
ChipRamImage& NativeGame::image() {
    return state_->image();
}
const ChipRamImage& NativeGame::image() const {
    return state_->image();
}
LiveSession& NativeGame::liveSession() {
    return state_->liveSession();
}
const LiveSession& NativeGame::liveSession() const {
    return state_->liveSession();
}
// Returned as a pointer, unlike the image and the live session. The session can be without a menu
// controller, and the multiplayer code tests for that before using it, so callers need the same
// test.
const NativeMenuController* NativeGame::menuController() const {
    return state_->menuController();
}
const OpeningFlow* NativeGame::opening() const {
    return state_->opening();
}
const NativeSaveMenu* NativeGame::saveMenu() const {
    return state_->saveMenu();
}
// The overlay states go out as const references: callers can read them for display, while changes
// have to go through the session's own steps, which keep page, selection and navigation in line.
const CareersOverlayState& NativeGame::careers() const {
    return state_->careers();
}
const MultiplayerOverlayState& NativeGame::multiplayer() const {
    return state_->multiplayer();
}
const HallBrowserState& NativeGame::hallBrowser() const {
    return state_->hallBrowser();
}

}  // namespace tvn
