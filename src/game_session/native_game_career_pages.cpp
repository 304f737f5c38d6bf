// The careers overlay over the session: its pages and their input, and the inputs it reads
// while it is closed (Back in a career's menus, a restored single-player finish, leaving a new
// career's name entry, resuming the suspended season).
#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_session/native_game_state.h"
#include "overlays/career_overlay_page.h"
#include "overlays/career_page_input.h"
#include "session/responsive_back.h"

namespace tvn {

using namespace runtime;  // NOLINT: the careers overlay's pages and commands

namespace {

// The main-menu row on which fire resumes a suspended season.
constexpr std::uint8_t kSeasonRow = 2;

}  // namespace

// The chooser is rebuilt from the store before it is shown, so it reflects saves made since its
// last showing. Other pages are shown from the state already held.
void NativeGame::State::setCareerPage(std::uint32_t page) {
    if (page == kCareerPageChooser) {
        refreshCareerList();
    }
    showCareerPageFresh(page);
}

void NativeGame::State::refreshCareerList() {
    const OpenCareerListing open{careers_.careerOpen ? &careers_.openCareer : nullptr,
                                 !careers_.openCheckpoint.empty()};
    careers_.chooser =
        buildCareerChooser(saveStore_ ? saveStore_->careerEntries() : std::vector<SavedGameEntry>{},
                           open, careers_.lastUsedFolder);
    // The new list can be shorter than the one the cursor was moved on: with the cursor at 2 and
    // two careers left, 2 >= 2 puts it back at 0. An empty list also leaves it at 0.
    if (careers_.listCursor >= careers_.chooser.careers.size()) {
        careers_.listCursor = 0;
    }
}

NativeMenuImage NativeGame::State::buildCareerOverlayPage() {
    CareerPageView view;
    view.page = careers_.page;
    view.selectedItem = careers_.selectedItem;
    view.listCursor = careers_.listCursor;
    // The view points at the chooser held in careers_ and does not copy it, so the view must not
    // outlive this call.
    view.chooser = &careers_.chooser;
    view.noticeText = careers_.noticeText;
    view.failureTitle = saveFailureTitle();
    return drawCareerPage(image(), careerPageContent(view),
                          runtime::saveStatusText(savedGameStores()));
}

// True means the overlay took this frame's input. Without a save store there is no careers mode
// and the input is left alone.
bool NativeGame::State::handleCareerOverlayInput(double elapsedSeconds, const FrameInput& input,
                                                 FrameResult& result) {
    if (!saveStore_) {
        return false;
    }
    // The player's choice to go on without saving lasts only as long as the failures do, so a
    // later failure raises the page again.
    if (!hasSaveFailures()) {
        careers_.continueWithoutSaving = false;
    }
    if (careers_.page != kCareerPageClosed) {
        return handleOpenCareerPage(elapsedSeconds, input);
    }
    return handleClosedCareerOverlay(elapsedSeconds, input, result);
}

bool NativeGame::State::handleOpenCareerPage(double elapsedSeconds, const FrameInput& input) {
    const NativeMenuInput raw = input.menuInput();
    // An unaccepted save failure takes the place of the chooser or the list before any input is
    // read. The replaced page is remembered so that RetrySaves and ContinueWithoutSaving can
    // return to it.
    if (hasSaveFailures() && !careers_.continueWithoutSaving &&
        (careers_.page == kCareerPageChooser || careers_.page == kCareerPageList)) {
        careers_.noticeReturnPage = careers_.page;
        showCareerPageFresh(kCareerPageSaveFailure);
        careers_.repeat.rearm(raw);
        return true;
    }
    const NativeMenuInput menu = careers_.repeat.filter(raw, elapsedSeconds);
    CareerPageCursor cursor{careers_.selectedItem, careers_.listCursor};
    const CareerPageStep step =
        stepCareerPage(careers_.page, menu, cursor, careers_.chooser.items,
                       static_cast<std::uint32_t>(careers_.chooser.careers.size()));
    // Written back before the command runs, because OpenListedCareer picks the career at
    // careers_.listCursor.
    careers_.selectedItem = cursor.selectedItem;
    careers_.listCursor = cursor.listCursor;
    if (!step.pressed) {
        return true;
    }
    runCareerPageCommand(step.command);
    // Both repeat filters are rearmed with the buttons held now, as the command may have closed
    // the page and the front end would read the same press next.
    careers_.repeat.rearm(raw);
    frontEndRepeat_.rearm(raw);
    return true;
}

void NativeGame::State::runCareerPageCommand(CareerPageCommand command) {
    switch (command) {
        case CareerPageCommand::None:
            break;
        case CareerPageCommand::RestartOpening:
            careers_.page = kCareerPageClosed;
            openingBridge_.restart();
            fade_.setStep(TransitionStep::None);
            careers_.multiplayerOpening = false;
            break;
        case CareerPageCommand::ShowChooser:
            setCareerPage(kCareerPageChooser);
            break;
        case CareerPageCommand::ReturnFromNotice:
            setCareerPage(careers_.noticeReturnPage);
            break;
        case CareerPageCommand::ContinueCareer:
            requestSavedGameAction(kOpenCareerAction, careers_.lastUsedFolder);
            break;
        case CareerPageCommand::NewCareer:
            requestSavedGameAction(kNewCareerAction, "");
            break;
        case CareerPageCommand::BrowseCareers:
            // setCareerPage refreshes the list only for the chooser, so this page does it here and
            // starts at the first career.
            refreshCareerList();
            careers_.listCursor = 0;
            showCareerPageFresh(kCareerPageList);
            break;
        case CareerPageCommand::OpenListedCareer:
            // at() throws std::out_of_range if the cursor is past the list. refreshCareerList
            // keeps it inside any list that is not empty.
            requestSavedGameAction(
                kOpenCareerAction,
                careers_.chooser.careers.at(careers_.listCursor).folderNameUtf8());
            break;
        case CareerPageCommand::RetrySaves:
            // The failure page stays up until the flush succeeds.
            if (flushSaves(true)) {
                setCareerPage(careers_.noticeReturnPage);
            }
            break;
        case CareerPageCommand::ContinueWithoutSaving:
            // Set before the page returns; otherwise handleOpenCareerPage would put the failure
            // page up again on the next frame.
            careers_.continueWithoutSaving = true;
            setCareerPage(careers_.noticeReturnPage);
            break;
        case CareerPageCommand::RetryCreation:
            // newCareer and newCheckpoint are still held from the failed attempt, so the creation
            // only has to wait for the writes again.
            saveStore_->retryFailed();
            finishCareerCreation();
            break;
        case CareerPageCommand::CancelNewCareer:
            cancelNewCareer();
            break;
        case CareerPageCommand::RetryLeave:
            // The waiting action, such as opening another career, runs only once the writes have
            // landed. If they fail, the page and the action both stay.
            if (flushSaves(true)) {
                runSavedGameAction();
            }
            break;
        case CareerPageCommand::LeaveUnsaved:
            careers_.leaveUnsaved = true;
            saveStore_->clearFailures();
            careers_.continueWithoutSaving = true;
            runSavedGameAction();
            break;
        case CareerPageCommand::CancelLeave:
            // Zero means no saved-game action is waiting.
            careers_.pendingAction = 0;
            setCareerPage(careers_.confirmationReturnPage);
            break;
    }
}

// The checks run in order of precedence: Hall browser, running fade, name entry of a new career,
// frozen finish, then the open career's menus. False leaves the input to the code behind the
// overlay.
bool NativeGame::State::handleClosedCareerOverlay(double elapsedSeconds, const FrameInput& input,
                                                  FrameResult& result) {
    if (hallBrowser_.open) {
        return hall_.handleInput(elapsedSeconds, input, result);
    }
    if (fade_.running()) {
        return false;
    }
    const NativeMenuInput menu = careers_.repeat.filter(input.menuInput(), elapsedSeconds);
    const bool back = menu.back != 0;
    const bool confirm = (menu.flags & kMenuFire) != 0;
    if (careers_.newCareerPending && !multiplayer_.pageOpen() &&
        openingBridge_.inPhase(OpeningPhase::NameEntry) && back) {
        // The image and the typed length are kept so that beginNewCareer can bring the player back
        // to the name as it was left.
        careers_.chooserSnapshot = std::make_unique<ChipRamImage>(image());
        careers_.snapshotNameLength = openingBridge_.typedCursor();
        careers_.newCareerPending = false;
        setCareerPage(kCareerPageChooser);
        resetNavigationInput(input);
        return true;
    }
    // A finish restored from a checkpoint holds the screen until Back or fire. Other input is
    // swallowed, so nothing behind it moves.
    if (careers_.pendingFinish != 0 && additionalLocalPlayers() == 0) {
        if (back) {
            returnToCareerMainMenu(true);
        } else if (confirm) {
            // Cleared before the save, because saveCareerCheckpoint would otherwise queue the old
            // bytes, finish included, in place of a new capture.
            careers_.pendingFinish = 0;
            saveCareerCheckpoint(false);
        } else {
            return true;
        }
        resetNavigationInput(input);
        result.raceEnded = 1;
        return true;
    }
    if (!careers_.careerOpen || multiplayer_.pageOpen() || openingBridge_.running() ||
        !menuController_ || additionalLocalPlayers() != 0) {
        return false;
    }
    const NativeMenuPhase phase = frontEndPhase();
    if (back) {
        return backInCareerMenus(phase, input);
    }
    // With no suspended season the press falls through and the main menu handles the row itself.
    if (confirm && phase == NativeMenuPhase::MainMenu &&
        image().readByte(track_address::kSelectedRow) == kSeasonRow &&
        !careers_.suspendedSeason.empty()) {
        resumeSuspendedSeason();
        resetNavigationInput(input);
        return true;
    }
    return false;
}

bool NativeGame::State::backInCareerMenus(NativeMenuPhase phase, const FrameInput& input) {
    using Phase = NativeMenuPhase;
    const auto is = [phase](Phase p) { return phase == p; };
    // Must come before the general TrackPreview case below, which would step back through the
    // career's menus and not return to the Hall.
    if (is(Phase::TrackPreview) && hallChallenge_) {
        hall_.resume(input);
        return true;
    }
    if (is(Phase::PracticeDivisionMenu) || is(Phase::PracticeTrackMenu) ||
        is(Phase::TrackPreview) || is(Phase::HallOfFame)) {
        const NativeMenuAction action = goBackResponsively(*menuController_, navigationMode_);
        // The opponent mode is put back to the menu value before the save, so the checkpoint
        // carries it too.
        if (action == NativeMenuAction::BackFromHallOfFame) {
            image().writeByte(season_address::kOpponentMode, menu_address::kMenuMode);
        }
        saveCareerCheckpoint(false);
        resetNavigationInput(input);
        return true;
    }
    if (is(Phase::Race) && !isRaceStopped()) {
        return false;  // the race itself handles back
    }
    // In a competition Back does not go straight to the chooser: the season is parked as suspended
    // and the career's main menu comes first.
    if (menuController_->competition()) {
        returnToCareerMainMenu(true);
        resetNavigationInput(input);
        return true;
    }
    // Saved before the list is rebuilt, so the chooser shows the standing that the checkpoint has
    // just refreshed.
    saveCareerCheckpoint(isRaceStopped());
    refreshCareerList();
    showCareerPageFresh(kCareerPageChooser);
    resetNavigationInput(input);
    return true;
}

}  // namespace tvn
