// The careers overlay over the session: its pages and their input, and the inputs it reads
// while it is closed (Back in a career's menus, a restored single-player finish, leaving a new
// career's name entry, resuming the suspended season).
#include "game_session/career_pages.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_session/local_players.h"
#include "overlays/career_overlay_page.h"
#include "overlays/career_page_input.h"
#include "session/responsive_back.h"

namespace tvn {

using runtime::CareerPageCommand;
using runtime::kCareerPageChooser;
using runtime::kCareerPageClosed;
using runtime::kCareerPageList;
using runtime::kCareerPageSaveFailure;

namespace {

// The selected row of the main menu on which fire resumes a suspended season.
constexpr std::uint8_t kSeasonRow = 2;

}  // namespace

// The chooser is rebuilt before it is shown, so it reflects the store's current entries. Other
// pages work with the chooser data already held.
void CareerPages::setPage(std::uint32_t page) {
    if (page == kCareerPageChooser) {
        refreshList();
    }
    showPageFresh(page);
}

void CareerPages::refreshList() {
    // The open career is passed by address, and null says that none is open.
    const runtime::OpenCareerListing open{s_.careers.careerOpen ? &s_.careers.openCareer : nullptr,
                                          !s_.careers.openCheckpoint.empty()};
    s_.careers.chooser = runtime::buildCareerChooser(
        s_.saveStore ? s_.saveStore->careerEntries() : std::vector<runtime::SavedGameEntry>{}, open,
        s_.careers.lastUsedFolder);
    // The new list may be shorter than the old one: a cursor at 4 with three careers left goes
    // back to 0. An empty list also gives 0, which is then no valid index.
    if (s_.careers.listCursor >= s_.careers.chooser.careers.size()) {
        s_.careers.listCursor = 0;
    }
}

runtime::NativeMenuImage CareerPages::buildPage() {
    runtime::CareerPageView view;
    view.page = s_.careers.page;
    view.selectedItem = s_.careers.selectedItem;
    view.listCursor = s_.careers.listCursor;
    view.chooser = &s_.careers.chooser;
    view.noticeText = s_.careers.noticeText;
    view.failureTitle = s_.saveFailureTitle();
    return runtime::drawCareerPage(s_.image, runtime::careerPageContent(view), s_.saveStatusText());
}

// True means the overlay has used up this frame's input; false leaves it to the session. Without a
// save store there are no careers to manage, so the overlay never takes input.
bool CareerPages::handleInput(double elapsedSeconds, const FrameInput& input, FrameResult& result) {
    if (!s_.saveStore) {
        return false;
    }
    // The player's consent to go on unsaved lasts only while failures exist, so a failure that
    // comes later brings up the failure page again.
    if (!s_.hasSaveFailures()) {
        s_.careers.continueWithoutSaving = false;
    }
    if (s_.careers.page != kCareerPageClosed) {
        return handleOpenPage(elapsedSeconds, input);
    }
    return handleClosedOverlay(elapsedSeconds, input, result);
}

bool CareerPages::handleOpenPage(double elapsedSeconds, const FrameInput& input) {
    const NativeMenuInput raw = input.menuInput();
    // Only the chooser and the list are interrupted. The failure page is left out of the test, or
    // it would be reopened every frame and its own commands could never run.
    if (s_.hasSaveFailures() && !s_.careers.continueWithoutSaving &&
        (s_.careers.page == kCareerPageChooser || s_.careers.page == kCareerPageList)) {
        s_.careers.noticeReturnPage = s_.careers.page;
        showPageFresh(kCareerPageSaveFailure);
        // Has to follow showPageFresh, which clears the repeat state.
        s_.careers.repeat.rearm(raw);
        return true;
    }
    const NativeMenuInput menu = s_.careers.repeat.filter(raw, elapsedSeconds);
    runtime::CareerPageCursor cursor{s_.careers.selectedItem, s_.careers.listCursor};
    const runtime::CareerPageStep step =
        runtime::stepCareerPage(s_.careers.page, menu, cursor, s_.careers.chooser.items,
                                static_cast<std::uint32_t>(s_.careers.chooser.careers.size()));
    // Written back before the command runs. OpenListedCareer picks its career by listCursor, and a
    // page change resets selectedItem, which a later write would undo.
    s_.careers.selectedItem = cursor.selectedItem;
    s_.careers.listCursor = cursor.listCursor;
    if (!step.pressed) {
        return true;
    }
    runCommand(step.command);
    // Both filters are rearmed because the command may have closed the overlay, after which the
    // same press would reach the front end.
    s_.careers.repeat.rearm(raw);
    s_.frontEndRepeat.rearm(raw);
    return true;
}

void CareerPages::runCommand(CareerPageCommand command) {
    switch (command) {
        case CareerPageCommand::None:
            break;
        case CareerPageCommand::RestartOpening:
            s_.careers.page = kCareerPageClosed;
            s_.opening.restart();
            s_.fade.setStep(TransitionStep::None);
            s_.careers.multiplayerOpening = false;
            break;
        case CareerPageCommand::ShowChooser:
            setPage(kCareerPageChooser);
            break;
        case CareerPageCommand::ReturnFromNotice:
            setPage(s_.careers.noticeReturnPage);
            break;
        case CareerPageCommand::ContinueCareer:
            s_.requestSavedGameAction(kOpenCareerAction, s_.careers.lastUsedFolder);
            break;
        case CareerPageCommand::NewCareer:
            s_.requestSavedGameAction(kNewCareerAction, "");
            break;
        case CareerPageCommand::BrowseCareers:
            // showPageFresh resets selectedItem but not listCursor, so the list is put back to its
            // first career here.
            refreshList();
            s_.careers.listCursor = 0;
            showPageFresh(kCareerPageList);
            break;
        case CareerPageCommand::OpenListedCareer:
            // With an empty list or a cursor past the end, at() throws std::out_of_range.
            s_.requestSavedGameAction(
                kOpenCareerAction,
                s_.careers.chooser.careers.at(s_.careers.listCursor).folderNameUtf8());
            break;
        case CareerPageCommand::RetrySaves:
            // The failure page stays up unless the flush succeeds.
            if (s_.flushSaves(true)) {
                setPage(s_.careers.noticeReturnPage);
            }
            break;
        case CareerPageCommand::ContinueWithoutSaving:
            // Set before the page changes. Otherwise handleOpenPage would see the same failures on
            // the next frame and replace the chooser or list again.
            s_.careers.continueWithoutSaving = true;
            setPage(s_.careers.noticeReturnPage);
            break;
        case CareerPageCommand::RetryCreation:
            s_.saveStore->retryFailed();
            s_.finishCareerCreation();
            break;
        case CareerPageCommand::CancelNewCareer:
            s_.cancelNewCareer();
            break;
        case CareerPageCommand::RetryLeave:
            // The action that was waiting for the player's decision runs only once the saves have
            // gone through.
            if (s_.flushSaves(true)) {
                s_.runSavedGameAction();
            }
            break;
        case CareerPageCommand::LeaveUnsaved:
            // All three changes come before runSavedGameAction, so the action starts with the
            // failures dropped and the consent given. handleInput withdraws continueWithoutSaving
            // on a later frame if no failures remain.
            s_.careers.leaveUnsaved = true;
            s_.saveStore->clearFailures();
            s_.careers.continueWithoutSaving = true;
            s_.runSavedGameAction();
            break;
        case CareerPageCommand::CancelLeave:
            // Zero drops the requested action, so returning to the earlier page leaves nothing
            // waiting.
            s_.careers.pendingAction = 0;
            setPage(s_.careers.confirmationReturnPage);
            break;
    }
}

// The tests run from the most specific state to the most general. An open hall browser takes the
// frame first, then a running fade blocks everything below it. Name entry and a restored finish
// come next, and ordinary menu input is looked at last.
bool CareerPages::handleClosedOverlay(double elapsedSeconds, const FrameInput& input,
                                      FrameResult& result) {
    if (s_.hallBrowser.open) {
        return s_.hall.handleInput(elapsedSeconds, input, result);
    }
    if (s_.fade.running()) {
        return false;
    }
    const NativeMenuInput menu = s_.careers.repeat.filter(input.menuInput(), elapsedSeconds);
    const bool back = menu.back != 0;
    const bool confirm = (menu.flags & kMenuFire) != 0;
    if (s_.careers.newCareerPending && !s_.multiplayer.pageOpen() &&
        s_.opening.inPhase(OpeningPhase::NameEntry) && back) {
        // The image and the typed cursor are kept as they stand at the moment of leaving, before
        // the chooser is shown.
        s_.careers.chooserSnapshot = std::make_unique<ChipRamImage>(s_.image);
        s_.careers.snapshotNameLength = s_.opening.typedCursor();
        s_.careers.newCareerPending = false;
        setPage(kCareerPageChooser);
        s_.resetNavigationInput(input);
        return true;
    }
    // While a restored finish waits, every frame is consumed: with neither button pressed nothing
    // else happens. Back leads to the career's main menu and fire accepts the finish; if both are
    // pressed, back wins.
    if (s_.careers.pendingFinish != 0 && additionalLocalPlayers() == 0) {
        if (back) {
            s_.returnToCareerMainMenu(true);
        } else if (confirm) {
            // Cleared before the checkpoint is saved, since one taken earlier would be made while
            // the finish still counts as pending.
            s_.careers.pendingFinish = 0;
            s_.saveCareerCheckpoint(false);
        } else {
            return true;
        }
        s_.resetNavigationInput(input);
        result.raceEnded = 1;
        return true;
    }
    // backInMenus dereferences menuController without a test of its own, so the null check here
    // has to come first.
    if (!s_.careers.careerOpen || s_.multiplayer.pageOpen() || s_.opening.running() ||
        !s_.menuController || additionalLocalPlayers() != 0) {
        return false;
    }
    const NativeMenuPhase phase = s_.frontEndPhase();
    if (back) {
        return backInMenus(phase, input);
    }
    // If no season is suspended, fire on this row falls through to false and the menu handles the
    // press itself.
    if (confirm && phase == NativeMenuPhase::MainMenu &&
        s_.image.readByte(track_address::kSelectedRow) == kSeasonRow &&
        !s_.careers.suspendedSeason.empty()) {
        s_.resumeSuspendedSeason();
        s_.resetNavigationInput(input);
        return true;
    }
    return false;
}

bool CareerPages::backInMenus(NativeMenuPhase phase, const FrameInput& input) {
    using Phase = NativeMenuPhase;
    const auto is = [phase](Phase p) { return phase == p; };
    // Has to precede the general TrackPreview case below, or back from a hall challenge would step
    // through the menus instead of returning to the hall.
    if (is(Phase::TrackPreview) && s_.hallChallenge) {
        s_.hall.resume(input);
        return true;
    }
    if (is(Phase::PracticeDivisionMenu) || is(Phase::PracticeTrackMenu) ||
        is(Phase::TrackPreview) || is(Phase::HallOfFame)) {
        const NativeMenuAction action = goBackResponsively(*s_.menuController, s_.navigationMode);
        if (action == NativeMenuAction::BackFromHallOfFame) {
            // Leaving the Hall of Fame also puts the opponent mode back to the menu value, ahead
            // of the checkpoint saved next.
            s_.image.writeByte(season_address::kOpponentMode, menu_address::kMenuMode);
        }
        s_.saveCareerCheckpoint(false);
        s_.resetNavigationInput(input);
        return true;
    }
    if (is(Phase::Race) && !s_.isRaceStopped()) {
        return false;  // the race itself handles back
    }
    // During a competition back leads to the career's main menu; in the phases left over it opens
    // the chooser.
    if (s_.menuController->competition()) {
        s_.returnToCareerMainMenu(true);
        s_.resetNavigationInput(input);
        return true;
    }
    // A race that gets this far is a stopped one, and the argument passes that on. Saving comes
    // before refreshList, so the chooser is built from the state after the save was requested.
    s_.saveCareerCheckpoint(s_.isRaceStopped());
    refreshList();
    showPageFresh(kCareerPageChooser);
    s_.resetNavigationInput(input);
    return true;
}

// Hands on an empty input because it has no frame of its own. Callers that hold the real input
// reset or rearm with it afterwards, and that order matters because this call would overwrite
// theirs.
void CareerPages::showPageFresh(std::uint32_t page) {
    s_.careers.page = page;
    s_.careers.selectedItem = 0;
    s_.careers.repeat.clear();
    s_.resetNavigationInput(FrameInput{});
}

std::uint8_t CareerPages::additionalLocalPlayers() const {
    // The qualifier is needed: inside the class the bare name finds this member, which takes no
    // argument.
    return tvn::additionalLocalPlayers(s_.image);
}

}  // namespace tvn
