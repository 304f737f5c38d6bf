/*
 * Builds a game session around one memory image and answers what its parts ask of it, such as
 * which phase the front end is in, whether a race has stopped and which timing category counts.
 * The parts are joined through service bundles that hand each one members of the session and
 * callbacks into it, so that a step in one part can open a page or ask for a save in another. The
 * bundles are made while the session is still being constructed, so their callbacks must wait
 * until construction is over. In the phase queries an open overlay page comes first and hides the
 * opening, the race and the menus beneath it.
 */
#include "game_session/native_game_state.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "common/image_map/input_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_session/local_players.h"
#include "overlays/career_overlay_page.h"
#include "session/image_preparation.h"
#include "session/native_menu_pages.h"

namespace tvn {

namespace {

// Step 2 of the construction: the image build and the preparation for the chosen start.
NativeGameData prepareGameData(NativeGameData data, StartMode startMode) {
    // Checked before anything dereferences the image: the members built after gameData_ take
    // references into it through image().
    if (!data.image) {
        throw std::invalid_argument("Native game requires a built image");
    }
    if (startMode == StartMode::Menus) {
        prepareImageForMenus(*data.image);
    } else {
        prepareImageForOpening(*data.image);
    }
    return data;
}

}  // namespace

// The members are built in declaration order (the stores stay empty until the overlays' entry
// operations); the front end object and the first page follow, and the pristine copy is taken
// last, of the image exactly as the first frame will see it.
NativeGame::State::State(NativeGameData data, std::wstring recordingsFolder, StartMode startMode,
                         const std::filesystem::path& nativeSavePath)
    : gameData_(prepareGameData(std::move(data), startMode)),
      saveMenuBridge_(saveMenuServices(), nativeSavePath),
      recordingsFolder_(std::move(recordingsFolder)) {
    ChipRamImage& img = *gameData_.image;
    const bool atMenus = startMode == StartMode::Menus;
    if (atMenus) {
        // Only a start at the menus has a controller from the outset. In the opening the pointer
        // stays null, so code that uses it has to test it first.
        menuController_ = std::make_unique<NativeMenuController>(img);
    } else {
        openingBridge_.restart();
    }
    // The page is shown under a default palette first and then faded to the palette stored in the
    // image, so the fade has a known starting point whichever start was chosen.
    fade_.showPage(composeDivisionPage(img, img.readByte(season_address::kDivision), atMenus));
    fade_.palette().setPalette(OriginalPalette{});
    fade_.palette().fadeToPalette(readImagePalette(img, menu_address::kPalette));
    pristineImage_ = std::make_unique<ChipRamImage>(img);
}

// The members go in reverse declaration order: the live race first, then the front end and
// the image, then the Hall stores (which drain and join their workers), and last the
// multiplayer store and the save store with its writer.
NativeGame::State::~State() = default;

// The unique_ptr members are handed over as the owners themselves, so the browser sees a
// controller or store that is created or replaced after this bundle was made.
HallBrowserServices NativeGame::State::hallBrowserServices() {
    return HallBrowserServices{
        image(),
        hallBrowser_,
        hallChallenge_,
        careers_,
        personalBests_,
        notices_,
        fade_,
        trackPreview_,
        menuController_,
        navigationMode_,
        hallStore_,
        enhancedHallStore_,
        enhancedBestBook_,
        [this]() -> const runtime::NativeMenuImage& { return composeFrontEndPage(); },
        [this](const FrameInput& input) { resetNavigationInput(input); },
        [this](FrameResult& result) { finishNavigationTransition(result); },
        [this] { saveCareerCheckpoint(false); },
        [this](runtime::NativeCheckpoint& checkpoint) { captureMenuCheckpoint(checkpoint); },
        [this](runtime::NativeCheckpoint& checkpoint) { restoreCareerMenus(checkpoint); },
        [this] { passTimingToLiveSession(); },
        [this] { return liveTimingCategory(); },
        [this] { return frontEndPhase(); }};
}

// Called from the constructor's initializer list, when gameData_, careers_ and menuController_
// exist but trackPreview_, navigationMode_, fade_ and careerPages_ do not. Those later members may
// only be bound here, not read, and the callbacks must not run before the constructor body.
SaveMenuServices NativeGame::State::saveMenuServices() {
    return SaveMenuServices{
        image(),
        fade_,
        trackPreview_,
        menuController_,
        navigationMode_,
        saveStore_,
        [this](std::string text) {
            // The text and the return page are set before the notice page opens. Return page 0
            // stands for no careers page, since the overlay counts as open only while
            // careers_.page is nonzero.
            careers_.noticeText = std::move(text);
            careers_.noticeReturnPage = 0;
            careerPages_.setPage(runtime::kCareerPageNotice);
        },
        [this](const runtime::NativeMenuImage& page) { enterGameStartInterstitial(page); }};
}

// Runs as openingBridge_ is initialized, so gameData_ has to be declared before it for image() to
// work. fade_ and navigationMode_ are still unbuilt at this point and can only be bound.
OpeningServices NativeGame::State::openingServices() {
    return OpeningServices{
        image(),
        fade_,
        menuController_,
        navigationMode_,
        [this]() -> const runtime::NativeMenuImage& { return composeFrontEndPage(); },
        [this](bool severalPlayers) { return overlayTakesNames(severalPlayers); },
        [this](std::uint8_t players) { landNewSavedGame(players); }};
}

// The opening asks for names: with the saved-game overlays, several players go to the
// multiplayer chooser (or leave the careers for it), and one player to the careers chooser,
// unless a new game of that kind is already being named.
bool NativeGame::State::overlayTakesNames(bool severalPlayers) {
    // True tells the opening that an overlay has been asked to take over. While a multiplayer game
    // is being named this test fails and control falls to the career store below, where
    // careers_.multiplayerOpening must also be set for the opening to keep the names.
    if (multiplayerStore_ && severalPlayers && !multiplayer_.newGamePending) {
        requestSavedGameAction(kMultiplayerChooserAction, {});
        return true;
    }
    if (saveStore_) {
        if (severalPlayers && !careers_.multiplayerOpening) {
            requestSavedGameAction(kNativeMultiplayerAction, {});
            return true;
        }
        if (!severalPlayers && !careers_.newCareerPending) {
            careerPages_.setPage(runtime::kCareerPageChooser);
            return true;
        }
    }
    return false;
}

// A count of 0 can only land a career and any other count only a multiplayer game, so one call
// creates at most one of them. With players = 2 and only newCareerPending set, nothing is created.
void NativeGame::State::landNewSavedGame(std::uint8_t players) {
    if (saveStore_ && careers_.newCareerPending && players == 0) {
        createCareer();
    }
    if (multiplayerStore_ && multiplayer_.newGamePending && players != 0) {
        multiplayerGames_.createGame();
    }
}

// pristineImage_ is passed beside the working image, and the callback that restarts the opening
// takes the image to start from as an argument, so the caller chooses which one that is.
MultiplayerGameServices NativeGame::State::multiplayerGameServices() {
    return MultiplayerGameServices{
        image(),
        pristineImage_,
        multiplayer_,
        multiplayerStore_,
        saveStore_,
        careers_,
        menuController_,
        navigationMode_,
        fade_,
        openingBridge_,
        liveSession_,
        interstitial_,
        [this](const FrameInput& input) { resetNavigationInput(input); },
        [this](bool retry) { return flushSaves(retry); },
        [this] { return hasSaveFailures(); },
        [this] { return saveStatusText(); },
        [this](std::uint32_t page) { careerPages_.setPage(page); },
        [this](std::uint32_t action, const std::string& folder) {
            return requestSavedGameAction(action, folder);
        },
        [this](const ChipRamImage& from, bool severalPlayers, std::uint32_t kept) {
            restartOpeningAtNames(from, severalPlayers, kept);
        },
        [this]() -> const runtime::NativeMenuImage& { return composeFrontEndPage(); },
        [this] { dropOpenCareer(); },
        [this] { return takeMultiplayerCheckpoint(); },
        [this](std::span<const std::uint8_t> bytes, const FrameInput& held, bool proceedUnsaved) {
            restoreMultiplayerCheckpoint(bytes, held, proceedUnsaved);
        },
        [this] { return overlayPageOpen(); },
        [this] { return isOpeningActive(); },
        [this] { return frontEndPhase(); }};
}

CareerPageServices NativeGame::State::careerPageServices() {
    return CareerPageServices{image(),
                              careers_,
                              saveStore_,
                              hallBrowser_,
                              hall_,
                              fade_,
                              openingBridge_,
                              multiplayer_,
                              menuController_,
                              navigationMode_,
                              frontEndRepeat_,
                              hallChallenge_,
                              [this] { return hasSaveFailures(); },
                              [this] { return saveFailureTitle(); },
                              [this] { return saveStatusText(); },
                              [this](bool retry) { return flushSaves(retry); },
                              [this](std::uint32_t action, const std::string& folder) {
                                  return requestSavedGameAction(action, folder);
                              },
                              [this] { runSavedGameAction(); },
                              [this] { finishCareerCreation(); },
                              [this] { cancelNewCareer(); },
                              [this](bool save) { returnToCareerMainMenu(save); },
                              [this](bool raceEnded) { saveCareerCheckpoint(raceEnded); },
                              [this] { resumeSuspendedSeason(); },
                              [this](const FrameInput& input) { resetNavigationInput(input); },
                              [this] { return frontEndPhase(); },
                              [this] { return isRaceStopped(); }};
}

RaceRunnerServices NativeGame::State::raceRunnerServices() {
    return RaceRunnerServices{liveSession_,
                              records_,
                              navigationMode_,
                              [this] { return effectiveTimingCategory(); },
                              [this] {
                                  // The store is tested when the callback runs, not when the
                                  // bundle is made, because it is attached after construction. The
                                  // checkpoint is asked for before the flush so that the flush can
                                  // cover it; the flush's result is not used here.
                                  if (saveStore_) {
                                      saveCareerCheckpoint(true);
                                      flushSaves(false);
                                  }
                              },
                              [this] { leaveRace(); }};
}

std::uint8_t NativeGame::State::additionalLocalPlayers() const {
    // The tvn:: qualifier is needed: inside the class the plain name finds this member, which
    // takes no argument, and hides the free function.
    return tvn::additionalLocalPlayers(image());
}

bool NativeGame::State::isOpeningActive() const {
    // The opening may still be running beneath an overlay page, so this can be false while
    // openingBridge_.running() is true.
    if (overlayPageOpen()) {
        return false;
    }
    return openingBridge_.running();
}

bool NativeGame::State::isRacing() const {
    return frontEndPhase() == NativeMenuPhase::Race;
}

// The order of the tests is the rule. A pending finish reports Race whatever the controller's own
// phase is, but an overlay page over it still gives Unused. The interstitials come before the
// controller because they show in place of its page.
NativeMenuPhase NativeGame::State::frontEndPhase() const {
    constexpr NativeMenuPhase kOverlayPhase = NativeMenuPhase::Unused;
    if (overlayPageOpen()) {
        return kOverlayPhase;
    }
    if (careers_.pendingFinish != 0) {
        return NativeMenuPhase::Race;
    }
    if (isOpeningActive()) {
        return kOverlayPhase;
    }
    if (interstitial_ == Interstitial::LadderPage) {
        return NativeMenuPhase::LastEndOfSeasonPage;
    }
    if (interstitial_ == Interstitial::LocalStandings) {
        return NativeMenuPhase::StandingsPage;
    }
    // Between the opening's end and the controller's creation there is no controller; the
    // main menu is what follows.
    return menuController_ ? menuController_->phase() : NativeMenuPhase::MainMenu;
}

bool NativeGame::State::isRaceStopped() const {
    if (overlayPageOpen()) {
        return false;
    }
    // A pending finish counts as a stopped race by itself, without asking the live session.
    if (careers_.pendingFinish != 0) {
        return true;
    }
    // Past this test the controller itself must be in its Race phase with nothing shown over it;
    // only then is the live session's answer about the race meaningful.
    if (isOpeningActive() || interstitial_ != Interstitial::None || !menuController_ ||
        menuController_->phase() != NativeMenuPhase::Race) {
        return false;
    }
    return liveSession_.isRaceOver();
}

bool NativeGame::State::isMenuInputActive() const {
    // Name entry in the opening counts only when no overlay covers it, whereas an open save menu
    // or the multiplayer overlay's own name page counts regardless.
    if (!overlayPageOpen() && openingBridge_.inPhase(OpeningPhase::NameEntry)) {
        return true;
    }
    return saveMenuBridge_.isOpen() || multiplayer_.page == MultiplayerOverlayPage::NameEntry;
}

void NativeGame::State::setNavigationMode(NavigationMode mode) {
    // Key repeat and the typed name are touched only on a real change, so setting the same mode
    // again does not disturb them. The name is carried over before openingBridge_ is told of the
    // new mode further down, and not at all while an overlay page is open.
    if (mode != navigationMode_) {
        frontEndRepeat_.clear();
        if (mode == NavigationMode::Responsive && !overlayPageOpen()) {
            openingBridge_.carryTypedNameIntoResponsive();
        }
    }
    navigationMode_ = mode;
    if (menuController_) {
        menuController_->setNavigationMode(mode);
    }
    openingBridge_.setNavigationMode(mode);
    saveMenuBridge_.setNavigationMode(mode);
}

TimingCategory NativeGame::State::effectiveTimingCategory() const {
    // A Hall challenge overrides the player's setting for as long as it exists, and its target
    // decides the category.
    if (hallChallenge_) {
        return hallChallenge_->hasEnhancedTarget() ? TimingCategory::Enhanced
                                                   : TimingCategory::Original;
    }
    return timingSetting_;
}

void NativeGame::State::setTimingCategory(TimingCategory category) {
    // An enum can hold a value outside its named ones after a cast, so the value is checked before
    // any state changes.
    if (category != TimingCategory::Original && category != TimingCategory::Enhanced) {
        throw std::invalid_argument("Invalid timing category");
    }
    // The effective categories are compared, not the settings. During a challenge with an enhanced
    // target, changing the setting from Original to Enhanced gives Enhanced before and after, so
    // the notices stay; the new setting is kept and counts once the challenge is gone.
    const TimingCategory before = effectiveTimingCategory();
    timingSetting_ = category;
    const TimingCategory after = effectiveTimingCategory();
    passTimingToLiveSession();
    if (after != before) {
        notices_.clear();
    }
}

// The live session and the record pages keep their own numbering of the categories.
std::uint32_t NativeGame::State::liveTimingCategory() const {
    return effectiveTimingCategory() == TimingCategory::Enhanced ? kEnhancedTimingCategory : 0;
}

// The category is pushed to the live session, so code that sets or clears hallChallenge_ has to
// call this afterwards.
void NativeGame::State::passTimingToLiveSession() {
    liveSession_.setTimingCategory(liveTimingCategory());
}

// Gives the repeat trackers the input that is still held, so that they start from the current
// state of the keys when the page or mode changes. The browser's own tracker is included only
// while the browser is open.
void NativeGame::State::resetNavigationInput(const FrameInput& input) {
    const NativeMenuInput held = input.menuInput();
    if (hallBrowser_.open) {
        hallBrowser_.model.navigation.rearm(held);
    }
    race_.releaseControls();
    frontEndRepeat_.rearm(held);
    careers_.repeat.rearm(held);
    multiplayer_.navigation.rearm(held);
    // The key matrix lies inside the image, so it is cleared as well; otherwise code reading the
    // image would still find the old keys down.
    auto keys = image().view(input_address::kRawKeyMatrix, input_address::kRawKeyMatrixBytes);
    std::ranges::fill(keys, 0);
}

// Which page the front end shows, so that the tick sees a page change.
std::uint32_t NativeGame::State::pageIdentity() const {
    // Each source has its own base so that equal enum values do not collide: a value of 2 gives
    // 102 for an opening phase and 202 for a save menu state. This holds while the enum values
    // stay below 100.
    if (multiplayer_.pageOpen()) {
        return 700 + static_cast<std::uint32_t>(multiplayer_.page);
    }
    // An open careers page skips the opening's numbers. With no save menu or interstitial either,
    // it ends at frontEndPhase(), which is Unused, so a change from one careers page to another
    // does not alter the identity.
    if (careers_.page == 0 && openingBridge_.running()) {
        return 100 + static_cast<std::uint32_t>(openingBridge_.flow()->phase());
    }
    if (const NativeSaveMenu* saveMenu = saveMenuBridge_.menu()) {
        return 200 + static_cast<std::uint32_t>(saveMenu->state());
    }
    if (interstitial_ != Interstitial::None) {
        return 300 + static_cast<std::uint32_t>(interstitial_);
    }
    return static_cast<std::uint32_t>(frontEndPhase());
}

}  // namespace tvn
