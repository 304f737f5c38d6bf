// Session operations that are declared but not built yet: each fails loudly, so that a path
// reaching one stops with its name instead of running on with a wrong picture or state.
#include <stdexcept>

#include "session/game/native_game.h"

namespace tvn {

namespace {

[[noreturn]] void notBuilt(const char* what) {
    throw std::logic_error(std::string(what) + " not built yet");
}

}  // namespace

// The front-end picture.
const PresentationCanvas& NativeGame::displayCanvas(bool, bool, std::uint32_t) {
    notBuilt("NativeGame::displayCanvas");
}
runtime::NativeMenuImage NativeGame::composeFrontEndPage() {
    notBuilt("NativeGame::composeFrontEndPage");
}

// Personal bests, notices and the record hand-offs.
std::string NativeGame::personalBestNoticeText() const {
    notBuilt("NativeGame::personalBestNoticeText");
}
bool NativeGame::personalBestNoticeIsWarning() const {
    notBuilt("NativeGame::personalBestNoticeIsWarning");
}
bool NativeGame::isPersonalBestRaceActive() const {
    notBuilt("NativeGame::isPersonalBestRaceActive");
}
bool NativeGame::hasClearablePersonalBest() const {
    notBuilt("NativeGame::hasClearablePersonalBest");
}
std::string NativeGame::personalBestMenuLabel() const {
    notBuilt("NativeGame::personalBestMenuLabel");
}
std::string NativeGame::personalBestMenuValue() const {
    notBuilt("NativeGame::personalBestMenuValue");
}
bool NativeGame::clearPersonalBest() {
    notBuilt("NativeGame::clearPersonalBest");
}
std::string NativeGame::saveStatusText() const {
    notBuilt("NativeGame::saveStatusText");
}
// Without a personal-best race or the stores these have nothing to do; the race runs as it
// will without careers.
void NativeGame::updateOriginalPersonalBest() {
    if (!personalBestKey_ || !saveStore_) {
        return;
    }
    notBuilt("NativeGame::updateOriginalPersonalBest");
}
void NativeGame::updateEnhancedPersonalBest() {
    if (!personalBestKey_ || !enhancedBestBook_) {
        return;
    }
    notBuilt("NativeGame::updateEnhancedPersonalBest");
}
void NativeGame::submitHallCaptures() {
    if (!hallStore_) {
        return;
    }
    notBuilt("NativeGame::submitHallCaptures");
}
void NativeGame::loadEnhancedPersonalBest() {
    enhancedBestCount_ = 0;
    enhancedFileState_ = 0;
    if (!personalBestKey_ || !enhancedBestBook_) {
        return;
    }
    notBuilt("NativeGame::loadEnhancedPersonalBest");
}
void NativeGame::loadEnhancedHallTargets() {
    enhancedRecords_ = EnhancedRecordsContext{};
    if (enhancedBestBook_ || enhancedHallStore_) {
        notBuilt("NativeGame::loadEnhancedHallTargets");
    }
    liveSession_.setEnhancedTargets(std::nullopt, std::nullopt);
}
void NativeGame::noteEnhancedTrackRecord(const runtime::EnhancedSubmission&) {
    notBuilt("NativeGame::noteEnhancedTrackRecord");
}

// The opening and save menu bridges.
void NativeGame::stepOpening(const FrameInput&, double, FrameResult&) {
    notBuilt("NativeGame::stepOpening");
}
void NativeGame::applyOpeningResult(std::uint32_t, const runtime::NativeMenuImage&, FrameResult&) {
    notBuilt("NativeGame::applyOpeningResult");
}
void NativeGame::applyNativeSaveMenuRequest(const NativeSaveMenuRequest&) {
    notBuilt("NativeGame::applyNativeSaveMenuRequest");
}
void NativeGame::closeNativeSaveMenu(bool) {
    notBuilt("NativeGame::closeNativeSaveMenu");
}

}  // namespace tvn
