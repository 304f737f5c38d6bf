// The saved-game front end's shared machinery: the frozen finish of a multi-player image, the
// blocking flush of the three stores, the save-failure page and the saved-game actions that
// leave the current game only once its writes have landed (or the player chose to leave them).
#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "game_session/native_game_state.h"
#include "overlays/career_overlay_page.h"
#include "session/native_menu_pages.h"

namespace tvn {

using namespace runtime;  // NOLINT: the overlay's page numbers and stores

// Hands out plain pointers that own nothing. A store the session doesn't have is null here.
SavedGameStores NativeGame::State::savedGameStores() const {
    return {saveStore_.get(), hallStore_.get(), enhancedHallStore_.get()};
}

// The qualifier is needed here and in the wrappers below, because the plain name would find the
// member itself.
bool NativeGame::State::hasSaveFailures() const {
    return runtime::hasSaveFailures(savedGameStores());
}

std::string NativeGame::State::saveFailureTitle() const {
    return runtime::saveFailureTitle(savedGameStores());
}

std::string NativeGame::State::saveStatusText() const {
    return runtime::saveStatusText(savedGameStores());
}

bool NativeGame::State::flushSaves(bool retry) {
    return flushSaveStores(savedGameStores(), retry);
}

// Holds a restored finish of several players until fire confirms it; true means the frame is used
// up. With one local player, or under an open overlay page, it returns false and leaves the repeat
// filter alone.
bool NativeGame::State::confirmPendingFinish(double elapsedSeconds, const FrameInput& input,
                                             FrameResult& result) {
    if (careers_.pendingFinish == 0 || additionalLocalPlayers() == 0 || overlayPageOpen()) {
        return false;
    }
    const NativeMenuInput menu = careers_.repeat.filter(input.menuInput(), elapsedSeconds);
    if ((menu.flags & kMenuFire) != 0) {
        careers_.pendingFinish = 0;
        resetNavigationInput(input);
        result.raceEnded = 1;
    }
    return true;
}

// A page may not cover a fade, another careers page, a career being created or a race under way. A
// race at tick 0 hasn't begun to move, so it counts as free, just like a stopped one.
bool NativeGame::State::careerPageMayRise() const {
    return !fade_.running() && careers_.page == kCareerPageClosed &&
           (frontEndPhase() != NativeMenuPhase::Race || isRaceStopped() ||
            liveSession_.tickCount() == 0) &&
           !careers_.newCareerPending;
}

// The choice to go on without saving lasts only as long as the failure: the first call with failed
// false clears it, so a later failure asks again.
void NativeGame::State::raiseSaveFailurePage(bool failed) {
    if (failed && !careers_.continueWithoutSaving && careerPageMayRise()) {
        careers_.noticeReturnPage = kCareerPageClosed;
        careerPages_.showPageFresh(kCareerPageSaveFailure);
    }
    if (!failed) {
        careers_.continueWithoutSaving = false;
    }
}

void NativeGame::State::raiseHallRecoveryNotice() {
    if (!careerPageMayRise()) {
        return;  // the stores keep the news until a page may rise
    }
    // Both stores are asked before the results are combined. Calling them inside the || would skip
    // the second when the first has news, and the same notice would rise again later.
    const bool original = hallStore_ && hallStore_->takeRestoredRecovery();
    const bool enhanced = enhancedHallStore_ && enhancedHallStore_->takeRestoredRecovery();
    if (original || enhanced) {
        careers_.noticeText = "Hall recovery copy restored";
        careers_.noticeReturnPage = kCareerPageClosed;
        careerPages_.showPageFresh(kCareerPageNotice);
    }
}

// Remembers the action, then flushes. If all writes land the action runs at once and this returns
// true; otherwise the confirmation page opens, the action stays pending and this returns false.
bool NativeGame::State::requestSavedGameAction(std::uint32_t action, const std::string& folder) {
    // Choosing the career that is already open leaves nothing behind, so it skips the flush and
    // the confirmation.
    if (action == kOpenCareerAction && careers_.careerOpen && !careers_.openCheckpoint.empty() &&
        careers_.openCareer.folderNameUtf8() == folder) {
        return openCareer(folder);
    }
    careers_.leaveUnsaved = false;
    careers_.pendingAction = action;
    careers_.actionFolder = folder;
    // Read before the confirmation page replaces it, so that cancelling can lead back to where the
    // player was.
    careers_.confirmationReturnPage = careers_.page;
    if (flushSaves(true)) {
        runSavedGameAction();
        return true;
    }
    careerPages_.showPageFresh(kCareerPageLeaveConfirmation);
    return false;
}

void NativeGame::State::runSavedGameAction() {
    // If the player chose to leave unsaved changes, the open multiplayer game is dropped before
    // the action moves on to something else.
    if (careers_.leaveUnsaved && multiplayer_.gameOpen) {
        multiplayerGames_.dropOpenGame();
    }
    careers_.leaveUnsaved = false;
    const std::uint32_t action = careers_.pendingAction;
    // Cleared before the action runs, so a new request made by the action itself isn't wiped
    // afterwards.
    careers_.pendingAction = 0;
    switch (action) {
        case kQuitAction:
            careers_.quitRequest = 1;
            break;
        case kNewCareerAction:
            beginNewCareer();
            break;
        case kOpenCareerAction:
            openCareer(careers_.actionFolder);
            break;
        case kNativeMultiplayerAction:
            leaveCareersForNativeMultiplayer();
            break;
        case kMultiplayerChooserAction:
            // The careers page has to close first, because handleMultiplayerOverlayInput ignores
            // its input while one is open.
            careers_.page = kCareerPageClosed;
            multiplayerGames_.setPage(MultiplayerOverlayPage::Chooser);
            break;
        case kNewMultiplayerGameAction:
            careers_.page = kCareerPageClosed;
            multiplayerGames_.beginNewGame();
            break;
        case kOpenMultiplayerGameAction:
            careers_.page = kCareerPageClosed;
            multiplayerGames_.openGame(careers_.actionFolder);
            break;
        case kLeaveMultiplayerAction:
            leaveMultiplayerForOpening();
            break;
        default:
            break;
    }
}

void NativeGame::State::leaveCareersForNativeMultiplayer() {
    // This flag lets applyOpeningResult go on to several players' names; without it the same
    // action would be requested again. Clearing newCareerPending keeps the end of the opening from
    // creating a career.
    careers_.multiplayerOpening = true;
    careers_.newCareerPending = false;
    restartOpeningAtNames(*pristineImage_, true, 0);
}

void NativeGame::State::leaveMultiplayerForOpening() {
    careers_.page = kCareerPageClosed;
    multiplayer_.page = MultiplayerOverlayPage::Closed;
    clearFrozenFinish();
    trackPreview_.reset();
    multiplayer_.practiceRun = false;
    // The image is overwritten in place with the pristine one, and the controller that worked on
    // the old contents is dropped. The opening's end makes a new one.
    image() = *pristineImage_;
    menuController_.reset();
    openingBridge_.restart();
    // A later choice of several players must ask to leave the careers again.
    careers_.multiplayerOpening = false;
    fade_.setStep(TransitionStep::None);
    resetNavigationInput(FrameInput{});
}

// True means the program may quit now. Without a save store that is at once; while the leave
// confirmation is open it is false, so the question on screen keeps its pending action.
bool NativeGame::State::requestQuit() {
    if (!saveStore_) {
        return true;
    }
    if (careers_.page == kCareerPageLeaveConfirmation) {
        return false;
    }
    if (careers_.page == kCareerPageClosed && !fade_.running() && !multiplayer_.pageOpen() &&
        !isOpeningActive()) {
        // Comes before the request, so that the flush inside it also covers this checkpoint.
        saveCareerCheckpoint(isRaceStopped());
    }
    requestSavedGameAction(kQuitAction, "");
    // Set by runSavedGameAction when the flush landed. If it failed, the confirmation page is now
    // open and the quit waits for the player's answer.
    return careers_.quitRequest != 0;
}

}  // namespace tvn
