// The Hall browser over the session: opened from the career's Hall of Fame entry, fed by the two
// Hall stores' reads, and left for the menus or for a Practice race against a row's ghost.
#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_session/native_game.h"
#include "session/responsive_back.h"

namespace tvn {

namespace {

// Keeps the low three bits, giving a track from 0 to 7; a byte of 13, for example, becomes 5.
constexpr std::uint8_t kTrackBits = 7;
constexpr TransitionStep kBackToMenuStep = TransitionStep::MenuFadeOut;

}  // namespace

// Built from both stores at the first call and reused afterwards, so a later cancel reaches the
// read that an earlier call started.
HallBrowserReads<runtime::HallStore, runtime::EnhancedHallStore>& NativeGame::hallReads() {
    if (!hallBrowser_.reads) {
        hallBrowser_.reads =
            std::make_unique<HallBrowserReads<runtime::HallStore, runtime::EnhancedHallStore>>(
                *hallStore_, *enhancedHallStore_);
    }
    return *hallBrowser_.reads;
}

// Needs an open career, no additional local players and a Hall store, and throws before changing
// anything otherwise. The model is reset to the career's own board first, because the read that
// follows is requested from that model.
void NativeGame::openHallBrowser(const FrameInput& input) {
    if (!careers_.careerOpen || additionalLocalPlayers() != 0 || !hallStore_) {
        throw std::logic_error("Hall browser requires an active career");
    }
    runtime::HallBoardKey board;
    board.track = image().readByte(track_address::kTrackId) & kTrackBits;
    // Every league other than 0 maps to the same value, 1.
    board.super = careers_.openCareer.league != 0 ? 1 : 0;
    board.raceKind = 0;
    hallBrowser_.model.reset(careers_.openCareer.name, board, input.menuInput(),
                             liveTimingCategory());
    hallBrowser_.open = true;
    requestHallBrowserRead();
}

void NativeGame::requestHallBrowserRead() {
    hallReads().requestRead(hallBrowser_.model);
}

// True means the browser has used up this frame's input. False, when it is closed or a transition
// is running, leaves the frame to the caller.
bool NativeGame::handleHallBrowserInput(double elapsedSeconds, const FrameInput& input,
                                        FrameResult& result) {
    if (!hallBrowser_.open) {
        return false;
    }
    if (transitionStep_ != TransitionStep::None) {
        // Buttons pressed during the fade act only after their release.
        hallBrowser_.model.navigation.rearm(input.menuInput());
        return false;
    }
    auto frame = hallReads().step(hallBrowser_.model, elapsedSeconds, input.menuInput());
    switch (frame.action) {
        case HallBrowserFrameAction::Back:
            leaveHallBrowser(input, result);
            break;
        case HallBrowserFrameAction::RaceOriginal:
            raceHallGhost(std::move(frame.original), input);
            break;
        case HallBrowserFrameAction::RaceEnhanced:
            // startEnhancedHallChallenge makes the same test and throws when it fails. Asking here
            // first turns a mismatch into a notice.
            if (enhancedChallengeFits(frame.enhanced.get())) {
                startEnhancedHallChallenge(std::move(frame.enhanced), input);
            } else {
                // A ghost of other content or rules cannot be raced here: the browser stays.
                showNotice({"Enhanced challenge differs from session context", 5.0});
                resetNavigationInput(input);
            }
            break;
        case HallBrowserFrameAction::GhostMissing:
            resetNavigationInput(input);
            break;
        case HallBrowserFrameAction::None:
            break;
    }
    return true;
}

// The page is copied while the browser is still open, since clearing the flag makes
// chooseFrontEndPage pick another page. That copy is what fades out while the controller has
// already stepped back.
void NativeGame::leaveHallBrowser(const FrameInput& input, FrameResult& result) {
    enhancedHallStore_->cancelBrowse();
    const runtime::NativeMenuImage page = composeFrontEndPage();
    hallBrowser_.open = false;
    hallReads().cancel();
    goBackResponsively(*menuController_, navigationMode_);
    image().writeByte(season_address::kOpponentMode, menu_address::kMenuMode);
    showPage(page);
    paletteFade_.fadeToColour(0);
    transitionStep_ = kBackToMenuStep;
    saveCareerCheckpoint(false);
    resetNavigationInput(input);
    // In responsive mode the transition just set up is finished within this same call.
    if (responsive()) {
        finishNavigationTransition(result);
    }
}

}  // namespace tvn
