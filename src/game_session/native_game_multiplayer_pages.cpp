// The multiplayer overlay over the session: its pages, the frame while a page is open, and the
// Back and confirm rules inside an open game's native menus while the overlay is closed.
#include <algorithm>

#include "common/image_map/input_addresses.h"
#include "game_session/native_game_state.h"
#include "overlays/career_overlay_page.h"
#include "session/multiplayer_pages.h"
#include "session/original_keyboard.h"
#include "session/responsive_back.h"

namespace tvn {

using Page = MultiplayerOverlayPage;

// Nullopt means that no game is open. An open game without checkpoint bytes still gives an entry,
// with false as its second member. The list refresh and the composed page both learn about the
// open game from here.
std::optional<OpenMultiplayerGame> NativeGame::State::openMultiplayerListing() const {
    if (!multiplayer_.gameOpen) {
        return std::nullopt;
    }
    return OpenMultiplayerGame{multiplayer_.openGame, !multiplayer_.checkpoint.empty()};
}

// Without a multiplayer store the list is rebuilt from no entries. The tvn:: qualifier is needed:
// inside this member the plain name would find the member itself, which takes no arguments.
void NativeGame::State::refreshMultiplayerList() {
    tvn::refreshMultiplayerList(
        multiplayer_,
        multiplayerStore_ ? multiplayerStore_->entries() : std::vector<runtime::SavedGameEntry>{},
        openMultiplayerListing());
}

// Lists are rebuilt before the page that shows them opens, and the cursor goes back to item 0.
// Closing doesn't come through here: startFromMultiplayerGameMenu and leaveMultiplayerForOpening
// write Closed to the page directly.
void NativeGame::State::setMultiplayerPage(MultiplayerOverlayPage page) {
    if (page == Page::Chooser || page == Page::GameList) {
        refreshMultiplayerList();
    }
    multiplayer_.page = page;
    multiplayer_.selectedItem = 0;
    // This method gets no frame, so it resets with an empty one. handleMultiplayerOverlayInput
    // resets again with the real frame when the step asks for it.
    resetNavigationInput(FrameInput{});
    if (page == Page::NameEntry) {
        multiplayer_.typingArmed = false;
        // Typing goes to a private copy of the pristine image, so the running game's key matrix
        // stays untouched. The copy is made once and kept, which is why its key matrix is cleared
        // on each entry: a key left down on the last visit would still count as held.
        if (!multiplayer_.typingKeyboard) {
            multiplayer_.typingKeyboard = std::make_unique<ChipRamImage>(*pristineImage_);
        }
        auto keys = multiplayer_.typingKeyboard->view(input_address::kRawKeyMatrix,
                                                      input_address::kRawKeyMatrixBytes);
        std::ranges::fill(keys, 0);
    }
}

void NativeGame::State::showMultiplayerNotice(std::string text, MultiplayerOverlayPage returnPage) {
    multiplayer_.noticeText = std::move(text);
    multiplayer_.noticeReturnPage = returnPage;
    setMultiplayerPage(Page::Notice);
}

runtime::NativeMenuImage NativeGame::State::buildMultiplayerOverlayPage() {
    return composeMultiplayerOverlayPage(image(), multiplayer_, openMultiplayerListing(),
                                         saveStatusText());
}

// Events go in by arrival order. Until the name page has been opened once there is no keyboard,
// and the keys are dropped.
void NativeGame::State::applyTypedKeys(const FrameInput& input) {
    if (!multiplayer_.typingKeyboard) {
        return;
    }
    for (const TypedKey& key : input.typedKeys) {
        setAmigaRawKey(*multiplayer_.typingKeyboard, key.rawKey, key.down != 0);
    }
}

// Returns true when the multiplayer side has used up the frame. An open careers page comes first:
// the multiplayer page beneath it then gets no input at all.
bool NativeGame::State::handleMultiplayerOverlayInput(double elapsedSeconds,
                                                      const FrameInput& input,
                                                      FrameResult& result) {
    if (!multiplayerStore_ || careers_.page != runtime::kCareerPageClosed) {
        return false;
    }
    const NativeMenuInput raw = input.menuInput();
    // The filter runs before the test for an open page, so it also follows the input while the
    // overlay is closed. An open page gets both the filtered and the raw input.
    const NativeMenuInput menu = multiplayer_.navigation.filter(raw, elapsedSeconds);
    if (!multiplayer_.pageOpen()) {
        return handleClosedMultiplayerOverlay(menu, input, result);
    }
    // A failed save interrupts an open page unless the player chose to go on without saving, a new
    // game is pending or a notice is showing. The multiplayer page itself isn't changed, so it is
    // still there once the failure page closes.
    if (hasSaveFailures() && !careers_.continueWithoutSaving && !multiplayer_.newGamePending &&
        multiplayer_.page != Page::Notice) {
        // The careers overlay shows the failure page over this one in the same frame.
        careers_.noticeReturnPage = runtime::kCareerPageClosed;
        setCareerPage(runtime::kCareerPageSaveFailure);
        return false;
    }
    if (multiplayer_.page == Page::NameEntry) {
        applyTypedKeys(input);
    }
    const MultiplayerPageStep step = stepMultiplayerPage(multiplayer_, menu, raw);
    runMultiplayerPageStep(step);
    if (step.resetNavigation) {
        // The page is tested after the action has run, since the action may just have opened the
        // name page and cleared its keys. If the page was open already, the events are applied a
        // second time and leave the same key states.
        if (multiplayer_.page == Page::NameEntry) {
            // A Return still held counts as held on the fresh keyboard.
            applyTypedKeys(input);
        }
        resetNavigationInput(input);
    }
    return true;
}

void NativeGame::State::runMultiplayerPageStep(const MultiplayerPageStep& step) {
    using Action = MultiplayerPageAction;
    switch (step.action) {
        case Action::None:
            break;
        // This may not happen at once: requestSavedGameAction flushes the stores first and shows
        // the leave confirmation if that fails.
        case Action::SavedGameAction:
            requestSavedGameAction(step.savedGameAction, step.folder);
            break;
        case Action::ShowPage:
            setMultiplayerPage(step.page);
            break;
        case Action::CancelNewGame:
            cancelNewMultiplayerGame();
            break;
        case Action::ConfirmSetup:
            confirmChampionshipSetup();
            break;
        case Action::FinishCreation:
            finishMultiplayerCreation();
            break;
        case Action::StartChampionship:
        case Action::ResumeChampionship:
        case Action::Practise:
            startFromMultiplayerGameMenu(step.action);
            break;
    }
}

// The page is closed only after the restore has worked, so a failed one leaves the game menu open
// with practiceRun false. Resuming needs neither branch below: it goes on from the restored state
// as it is.
void NativeGame::State::startFromMultiplayerGameMenu(MultiplayerPageAction action) {
    multiplayer_.practiceRun = false;
    if (!restoreOpenMultiplayerGame()) {
        return;  // the save-failure page asks first; the game menu shows again after it
    }
    multiplayer_.page = Page::Closed;
    if (action == MultiplayerPageAction::Practise) {
        multiplayer_.practiceRun = true;
        // Practice gets a fresh controller over the restored image, so its menus don't start from
        // the saved championship's menu phase.
        menuController_ = std::make_unique<NativeMenuController>(image());
        menuController_->setNavigationMode(navigationMode_);
        menuController_->startPractice();
    } else if (action == MultiplayerPageAction::StartChampionship) {
        menuController_->startCompetition();
        selectMultiplayerPageMode(image(), 0, 0);
        // The started championship is marked as changed and saved right away, without waiting for
        // a later step in the menus.
        multiplayer_.dirty = true;
        saveMultiplayerGame();
    }
    resetNavigationInput(FrameInput{});
}

// The cases are tested in order: Back in a new game's opening, no open game to act on, Back in an
// open game, then a finish waiting for confirmation. False leaves the frame unused, as with Back
// during a running race.
bool NativeGame::State::handleClosedMultiplayerOverlay(const NativeMenuInput& menu,
                                                       const FrameInput& input,
                                                       FrameResult& result) {
    const bool back = menu.back != 0;
    if (multiplayer_.newGamePending && isOpeningActive() && back) {
        // With no additional players yet, the first name is being typed, and Back leads out of the
        // opening to the setup page. With one or more, Back stays inside the opening and goes one
        // step back.
        if (openingBridge_.flow()->phase() == OpeningPhase::NameEntry &&
            additionalLocalPlayers() == 0) {
            setMultiplayerPage(Page::ChampionshipSetup);
        } else {
            // Composed before going back, because that step changes the flow and apply needs the
            // page the player was looking at.
            const runtime::NativeMenuImage page = composeFrontEndPage();
            const OpeningStepResult code =
                goBackResponsively(*openingBridge_.flow(), navigationMode_);
            openingBridge_.apply(code, page);
            resetNavigationInput(input);
        }
        return true;
    }
    if (!multiplayer_.gameOpen || multiplayer_.newGamePending || fade_.running() ||
        !menuController_) {
        return false;
    }
    const NativeMenuPhase phase = menuController_->phase();
    // The Race phase alone doesn't mean that cars are moving: a restored finish, a race that is
    // over, the opening or an interstitial all count as not running, and then Back may leave.
    const bool raceRunning = phase == NativeMenuPhase::Race && careers_.pendingFinish == 0 &&
                             !liveSession_.isRaceOver() && !isOpeningActive() &&
                             interstitial_ == Interstitial::None;
    if (back && !raceRunning) {
        // A championship goes straight to the game menu. A practice does so only from its main
        // menu, from a race that has stopped with no interstitial, or from a waiting finish;
        // elsewhere it goes one level up. If that level is the main menu, the game menu replaces
        // it, so one Back is enough.
        if (!multiplayer_.practiceRun || careers_.pendingFinish != 0 ||
            phase == NativeMenuPhase::MainMenu ||
            (phase == NativeMenuPhase::Race && interstitial_ == Interstitial::None)) {
            returnToMultiplayerGameMenu();
        } else {
            goBackResponsively(*menuController_, navigationMode_);
            if (menuController_->phase() == NativeMenuPhase::MainMenu) {
                returnToMultiplayerGameMenu();
            }
        }
        resetNavigationInput(input);
        return true;
    }
    // A restored championship finish holds every frame until fire is pressed. The flag is cleared
    // before the save, so the game is written with its finish confirmed, and raceEnded then
    // reports it to the caller.
    if (careers_.pendingFinish != 0 && !multiplayer_.practiceRun) {
        if ((menu.flags & kMenuFire) != 0) {
            careers_.pendingFinish = 0;
            saveMultiplayerGame();
            resetNavigationInput(input);
            result.raceEnded = 1;
        }
        return true;
    }
    return false;
}

}  // namespace tvn
