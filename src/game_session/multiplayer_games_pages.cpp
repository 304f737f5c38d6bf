// The multiplayer overlay over the session: its pages, the frame while a page is open, and the
// Back and confirm rules inside an open game's native menus while the overlay is closed.
#include <algorithm>

#include "common/image_map/input_addresses.h"
#include "game_session/multiplayer_games.h"
#include "overlays/career_overlay_page.h"
#include "session/multiplayer_pages.h"
#include "session/original_keyboard.h"
#include "session/responsive_back.h"

namespace tvn {

using Page = MultiplayerOverlayPage;

std::optional<OpenMultiplayerGame> MultiplayerGames::openListing() const {
    if (!s_.overlay.gameOpen) {
        return std::nullopt;
    }
    // The second value tells the pages whether a checkpoint for the open game is held in memory.
    return OpenMultiplayerGame{s_.overlay.openGame, !s_.overlay.checkpoint.empty()};
}

void MultiplayerGames::refreshList() {
    // Without a store the list is built from no entries, so the pages can still be shown.
    tvn::refreshMultiplayerList(
        s_.overlay, s_.store ? s_.store->entries() : std::vector<runtime::SavedGameEntry>{},
        openListing());
}

// Every page change goes back to the first item and resets navigation with an empty input. The two
// list pages reread the store first, so they show games saved or cancelled since the last visit.
void MultiplayerGames::setPage(MultiplayerOverlayPage page) {
    if (page == Page::Chooser || page == Page::GameList) {
        refreshList();
    }
    s_.overlay.page = page;
    s_.overlay.selectedItem = 0;
    s_.resetNavigationInput(FrameInput{});
    if (page == Page::NameEntry) {
        s_.overlay.typingArmed = false;
        if (!s_.overlay.typingKeyboard) {
            s_.overlay.typingKeyboard = std::make_unique<ChipRamImage>(*s_.pristineImage);
        }
        auto keys = s_.overlay.typingKeyboard->view(input_address::kRawKeyMatrix,
                                                    input_address::kRawKeyMatrixBytes);
        // A key left down by an earlier visit would otherwise still count as held when typing
        // starts again.
        std::ranges::fill(keys, 0);
    }
}

void MultiplayerGames::showNotice(std::string text, MultiplayerOverlayPage returnPage) {
    s_.overlay.noticeText = std::move(text);
    s_.overlay.noticeReturnPage = returnPage;
    setPage(Page::Notice);
}

runtime::NativeMenuImage MultiplayerGames::buildPage() {
    return composeMultiplayerOverlayPage(s_.image, s_.overlay, openListing(), s_.saveStatusText());
}

void MultiplayerGames::applyTypedKeys(const FrameInput& input) {
    if (!s_.overlay.typingKeyboard) {
        return;
    }
    // Events are applied in order, so when one key changes twice in a frame its last event decides
    // the state.
    for (const TypedKey& key : input.typedKeys) {
        setAmigaRawKey(*s_.overlay.typingKeyboard, key.rawKey, key.down != 0);
    }
}

// An open careers page takes precedence and gets the frame. With the overlay closed, only the Back
// and confirm rules run; with a page open, the page step decides on an action, runPageStep carries
// it out, and the frame is consumed.
bool MultiplayerGames::handleInput(double elapsedSeconds, const FrameInput& input,
                                   FrameResult& result) {
    if (!s_.store || s_.careers.page != runtime::kCareerPageClosed) {
        return false;
    }
    const NativeMenuInput raw = input.menuInput();
    // Filtered before the page check, so the filter's timing also advances while the overlay is
    // closed.
    const NativeMenuInput menu = s_.overlay.navigation.filter(raw, elapsedSeconds);
    if (!s_.overlay.pageOpen()) {
        return handleClosedOverlay(menu, input, result);
    }
    // A new game in creation is exempt because its failed writes lead to CreationFailed instead,
    // and a notice stays up until it is answered.
    if (s_.hasSaveFailures() && !s_.careers.continueWithoutSaving && !s_.overlay.newGamePending &&
        s_.overlay.page != Page::Notice) {
        // The careers overlay shows the failure page over this one in the same frame.
        s_.careers.noticeReturnPage = runtime::kCareerPageClosed;
        s_.setCareerPage(runtime::kCareerPageSaveFailure);
        return false;
    }
    if (s_.overlay.page == Page::NameEntry) {
        applyTypedKeys(input);
    }
    const MultiplayerPageStep step = stepMultiplayerPage(s_.overlay, menu, raw);
    runPageStep(step);
    // Looked at after the action has run, so the test below sees the page the action led to, not
    // the one the step started on. This reset passes the real input, following the empty one used
    // by setPage.
    if (step.resetNavigation) {
        if (s_.overlay.page == Page::NameEntry) {
            // A Return still held counts as held on the fresh keyboard.
            applyTypedKeys(input);
        }
        s_.resetNavigationInput(input);
    }
    return true;
}

void MultiplayerGames::runPageStep(const MultiplayerPageStep& step) {
    using Action = MultiplayerPageAction;
    switch (step.action) {
        case Action::None:
            break;
        case Action::SavedGameAction:
            s_.requestSavedGameAction(step.savedGameAction, step.folder);
            break;
        case Action::ShowPage:
            setPage(step.page);
            break;
        case Action::CancelNewGame:
            cancelNewGame();
            break;
        case Action::ConfirmSetup:
            confirmChampionshipSetup();
            break;
        case Action::FinishCreation:
            finishCreation();
            break;
        case Action::StartChampionship:
        case Action::ResumeChampionship:
        case Action::Practise:
            startFromGameMenu(step.action);
            break;
    }
}

// Each choice starts by restoring the checkpoint. ResumeChampionship needs nothing more than that
// and the closed page, so it has no branch below.
void MultiplayerGames::startFromGameMenu(MultiplayerPageAction action) {
    s_.overlay.practiceRun = false;
    if (!restoreOpenGame()) {
        return;  // the save-failure page asks first; the game menu shows again after it
    }
    // Closed before the championship branch, since saveGame returns without writing while an
    // overlay page is open.
    s_.overlay.page = Page::Closed;
    if (action == MultiplayerPageAction::Practise) {
        // Keeps autosave and saveGame from writing the practice into the game; returnToGameMenu
        // later restores the checkpoint over it.
        s_.overlay.practiceRun = true;
        s_.menuController = std::make_unique<NativeMenuController>(s_.image);
        s_.menuController->setNavigationMode(s_.navigationMode);
        s_.menuController->startPractice();
    } else if (action == MultiplayerPageAction::StartChampionship) {
        s_.menuController->startCompetition();
        selectMultiplayerPageMode(s_.image, 0, 0);
        // saveGame clears the mark when it writes. If one of its guards turns it away, the mark
        // remains and autosave writes later.
        s_.overlay.dirty = true;
        saveGame();
    }
    s_.resetNavigationInput(FrameInput{});
}

bool MultiplayerGames::handleClosedOverlay(const NativeMenuInput& menu, const FrameInput& input,
                                           FrameResult& result) {
    const bool back = menu.back != 0;
    if (s_.overlay.newGamePending && s_.isOpeningActive() && back) {
        // Back from name entry with no additional player in the image leaves the opening for the
        // setup page; in other cases it goes one step back within the opening.
        if (s_.opening.flow()->phase() == OpeningPhase::NameEntry &&
            additionalLocalPlayers() == 0) {
            setPage(Page::ChampionshipSetup);
        } else {
            // Copied before the step back, because composing afterwards would show the new phase
            // instead of the page being left.
            const runtime::NativeMenuImage page = s_.composeFrontEndPage();
            const OpeningStepResult code =
                goBackResponsively(*s_.opening.flow(), s_.navigationMode);
            s_.opening.apply(code, page);
            s_.resetNavigationInput(input);
        }
        return true;
    }
    if (!s_.overlay.gameOpen || s_.overlay.newGamePending || s_.fade.running() ||
        !s_.menuController) {
        return false;
    }
    const NativeMenuPhase phase = s_.menuController->phase();
    // The Race phase alone is not enough: a pending finish, a finished race, the opening or an
    // interstitial each mean that nobody is driving. Back during a running race is not handled
    // here and falls through to the final return false.
    const bool raceRunning = phase == NativeMenuPhase::Race && s_.careers.pendingFinish == 0 &&
                             !s_.liveSession.isRaceOver() && !s_.isOpeningActive() &&
                             s_.interstitial == Interstitial::None;
    if (back && !raceRunning) {
        // Outside practice, Back goes straight to the game menu. In practice it does so only with
        // a finish pending, at the main menu, or in a stopped race without an interstitial;
        // otherwise it moves one menu back.
        if (!s_.overlay.practiceRun || s_.careers.pendingFinish != 0 ||
            phase == NativeMenuPhase::MainMenu ||
            (phase == NativeMenuPhase::Race && s_.interstitial == Interstitial::None)) {
            returnToGameMenu();
        } else {
            goBackResponsively(*s_.menuController, s_.navigationMode);
            // If that single step ends at the main menu, the game menu follows in the same frame,
            // so the player does not have to press Back twice.
            if (s_.menuController->phase() == NativeMenuPhase::MainMenu) {
                returnToGameMenu();
            }
        }
        s_.resetNavigationInput(input);
        return true;
    }
    // A championship finish holds the frame until fire is pressed: frames without it are consumed
    // and change nothing here. Fire clears the finish, saves the game and reports the race's end
    // to the caller.
    if (s_.careers.pendingFinish != 0 && !s_.overlay.practiceRun) {
        if ((menu.flags & kMenuFire) != 0) {
            s_.careers.pendingFinish = 0;
            saveGame();
            s_.resetNavigationInput(input);
            result.raceEnded = 1;
        }
        return true;
    }
    return false;
}

}  // namespace tvn
