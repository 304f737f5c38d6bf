// The session's host frame: the overlays first, then exactly one branch of the native front end
// (the transition sequencer, the opening, the save menu, an interstitial page, the menus or the
// live race). The responsive navigation filters the menu input and completes fades at once.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/image_map/competition_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/preview_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_session/native_game_state.h"
#include "session/league_record.h"
#include "session/multiplayer_pages.h"
#include "session/original_keyboard.h"

namespace tvn {

namespace {

constexpr std::uint8_t kEscKey = 0x45;
constexpr std::uint8_t kLeftShiftKey = 0x60;
constexpr std::uint8_t kRightShiftKey = 0x61;
// Upper bound for the sweep over the key matrix in tick: raw keys 0 to 127.
constexpr std::uint32_t kAmigaRawKeys = 128;

// Zero passes, so a frame without elapsed time is valid. NaN, infinity and negative times throw
// before any timer has been touched.
void requireElapsed(double elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds < 0.0) {
        throw std::invalid_argument("Invalid native game elapsed time");
    }
}

// The input comes in by value, so the caller's frame keeps its raw menu state. Typed keys and the
// pad's back flag pass through unchanged.
FrameInput withMenuInput(FrameInput input, const NativeMenuInput& menu) {
    input.menuFlags = menu.flags;
    input.directChoices = menu.direct;
    input.back = menu.back;
    return input;
}

}  // namespace

// Runs one host frame. The overlays may take the whole frame; otherwise the front end is stepped,
// with classic navigation passing the raw input and responsive navigation finishing fades both
// before and after the step.
FrameResult NativeGame::State::tick(double elapsedSeconds, const FrameInput& input) {
    requireElapsed(elapsedSeconds);
    // Read before anything runs, so that the autosave at the end gets the failure state from the
    // start of the frame.
    const bool failedBefore = hasSaveFailures();
    notices_.elapse(elapsedSeconds);
    if (saveStore_ && menuController_) {
        menuController_->setHallOfFameRowEnabled(careers_.careerOpen &&
                                                 additionalLocalPlayers() == 0);
    }
    FrameResult result;
    // The order is a priority: the first handler to return true owns the frame, the later ones are
    // not asked, and neither the front end nor the autosave runs.
    if (multiplayerGames_.handleInput(elapsedSeconds, input, result) ||
        confirmPendingFinish(elapsedSeconds, input, result) ||
        careerPages_.handleInput(elapsedSeconds, input, result)) {
        return result;
    }
    // Taken before the step, which may move the menus to another phase; the autosave receives this
    // earlier one.
    const NativeMenuPhase phaseBefore = frontEndPhase();
    if (!responsive()) {
        const std::uint32_t pageBefore = pageIdentity();
        result = stepNativeFrontEnd(elapsedSeconds, input);
        autosaveAfterNativeStep(phaseBefore, failedBefore);
        // A new page rearms the overlays' input filters with the input of the frame that brought
        // it up.
        if (pageIdentity() != pageBefore) {
            careers_.repeat.rearm(input.menuInput());
            multiplayer_.navigation.rearm(input.menuInput());
        }
        return result;
    }

    // The step below overwrites result, so race flags raised while finishing a leftover fade are
    // kept apart here and merged in afterwards.
    FrameResult pre;
    finishNavigationTransition(pre);
    // Read after the leftover fade is finished, so that only a page change made by this frame's
    // own step counts below.
    const std::uint32_t pageBefore = pageIdentity();
    FrameInput filtered =
        withMenuInput(input, frontEndRepeat_.filter(input.menuInput(), elapsedSeconds));
    // Esc is the original's own way back; in this mode back comes from the back flag alone.
    std::erase_if(filtered.typedKeys, [](const TypedKey& key) { return key.rawKey == kEscKey; });
    // Dropping the typed events removes only this frame's presses; the key matrix in the image may
    // still hold Esc as down.
    setAmigaRawKey(image(), kEscKey, false);
    result = stepNativeFrontEnd(elapsedSeconds, filtered);
    // The step may have started a fade. Completing it here means that a choice and the page it
    // leads to fall into the same frame.
    finishNavigationTransition(result);
    // For example, a race start completed in pre (1) followed by a step that reports 0 still gives
    // 1.
    result.raceStarted = static_cast<std::uint8_t>(result.raceStarted | pre.raceStarted);
    result.raceEnded = static_cast<std::uint8_t>(result.raceEnded | pre.raceEnded);
    autosaveAfterNativeStep(phaseBefore, failedBefore);
    if (pageIdentity() != pageBefore) {
        // Rearmed with the raw input, not the filtered one, so that the filters know what is
        // really held down.
        frontEndRepeat_.rearm(input.menuInput());
        careers_.repeat.rearm(input.menuInput());
        multiplayer_.navigation.rearm(input.menuInput());
        // Shift stays down so that a held Shift still types capitals on the next page.
        for (std::uint32_t key = 0; key < kAmigaRawKeys; ++key) {
            // A key that caused the page change must not still read as down on the next page. Of
            // the 128 keys, 126 are released.
            if (key != kLeftShiftKey && key != kRightShiftKey) {
                setAmigaRawKey(image(), key, false);
            }
        }
    }
    return result;
}

// The branches are tried in a fixed order and each one returns, so a running fade holds back
// everything after it and the race is stepped only when nothing else applies.
FrameResult NativeGame::State::stepNativeFrontEnd(double elapsedSeconds, const FrameInput& input) {
    requireElapsed(elapsedSeconds);
    FrameResult result;
    // Done ahead of the branches, so presses and releases reach the key matrix even while a fade
    // is running.
    for (const TypedKey& key : input.typedKeys) {
        setAmigaRawKey(image(), key.rawKey, key.down != 0);
    }
    if (fade_.running()) {
        stepNavigationTransition(elapsedSeconds, result);
        return result;
    }
    if (isOpeningActive()) {
        openingBridge_.step(input, elapsedSeconds);
        return result;
    }
    if (NativeSaveMenu* saveMenu = saveMenuBridge_.menu()) {
        NativeSaveMenuRequest request;
        if (responsive() && input.back != 0) {
            request = saveMenu->goBack();
        } else {
            // The menu's update takes no back argument, so a back press on the pad is handed over
            // as Esc in the key matrix.
            if (input.padBack != 0) {
                setAmigaRawKey(image(), kEscKey, true);
            }
            request = saveMenu->update(input.menuFlags, elapsedSeconds);
        }
        saveMenuBridge_.apply(request);
        return result;
    }
    if (interstitial_ != Interstitial::None) {
        const bool leave = responsive()
                               ? ((input.menuFlags & kMenuFire) != 0 || input.back != 0)
                               : interstitialFireWait_.update(input.menuFlags, elapsedSeconds);
        if (leave) {
            // Composed while the interstitial is still set, because the fade has to start from the
            // page being left.
            const runtime::NativeMenuImage page = composeFrontEndPage();
            const Interstitial left = interstitial_;
            interstitial_ = Interstitial::None;
            menuController_->returnFromInterstitial(false);
            // The ladder page fades out to the menu. Leaving the local standings starts no fade.
            if (left == Interstitial::LadderPage) {
                fade_.showPage(page);
                fade_.fadeToColourOf(menu_address::kPalette);
                fade_.setStep(TransitionStep::MenuFadeOut);
            }
        }
        return result;
    }
    // A session without a menu controller counts as being in the menus, which lets an overlay page
    // be shown over the opening.
    const bool inMenus =
        menuController_ == nullptr || menuController_->phase() != NativeMenuPhase::Race;
    // A pending finish keeps the menus from running unless an overlay page is open.
    if (overlayPageOpen() || (careers_.pendingFinish == 0 && inMenus)) {
        return runMenus(elapsedSeconds, input);
    }
    race_.step(elapsedSeconds, input, result);
    return result;
}

FrameResult NativeGame::State::runMenus(double elapsedSeconds, const FrameInput& input) {
    FrameResult result;
    // Page and phase are taken before the controller advances; the fades below start from the page
    // the player was looking at.
    const runtime::NativeMenuImage page = composeFrontEndPage();
    const NativeMenuPhase phase = frontEndPhase();
    if (!menuController_) {
        return result;  // an overlay page over the opening: nothing of the menus runs
    }
    NativeMenuController& controller = *menuController_;
    // In the Enhanced category the records page appears only if there is something to show: a best
    // lap alone or a best race alone is enough.
    if (effectiveTimingCategory() == TimingCategory::Enhanced) {
        const bool wanted = enhancedRecords_.present && (enhancedRecords_.bestLap.has_value() ||
                                                         enhancedRecords_.bestRace.has_value());
        controller.setRecordsPage(wanted, true);
    } else {
        controller.setRecordsPage(true, false);
    }
    const NativeMenuAction action =
        controller.advanceCompetitionMenu(input.menuInput(), elapsedSeconds);
    // The phase is the old one and the competition flag the new one, so this catches the frame in
    // which a competition is entered from the main menu.
    if (phase == NativeMenuPhase::MainMenu && controller.competition()) {
        trackPreview_.reset();
    }
    if (controller.competition() && additionalLocalPlayers() != 0 &&
        (action == NativeMenuAction::PageChanged || action == NativeMenuAction::PageThroughBlack)) {
        // The phase is read again here, since the new page decides which mode is set back to 0.
        if (const auto kind = multiplayerPageKindOf(frontEndPhase())) {
            selectMultiplayerPageMode(image(), *kind, 0);
        }
    }
    // Most cases only show the old page, start a fade and name the step. The page change itself
    // follows in stepAfterFade once that fade has ended.
    switch (action) {
        case NativeMenuAction::ShowTrackPreview:
            fade_.showPage(page);
            fade_.fadeToColourOf(preview_address::kPalette);
            fade_.setStep(TransitionStep::PreviewFadeOut);
            break;
        case NativeMenuAction::StartPracticeRace:
        case NativeMenuAction::StartCompetitionRace:
            // The fade must start from the picture on show, which in a Hall challenge is the
            // rival's banner instead of the track preview.
            if (hallChallenge_) {
                fade_.showPage(hall_.composeRivalBanner());
            } else {
                const auto& pixels = trackPreviewPixels(trackPreview_.holder());
                fade_.showPixels(pixels);
            }
            fade_.palette().fadeToColour(0);
            fade_.setStep(TransitionStep::RaceFadeOut);
            break;
        case NativeMenuAction::PreviewViewChanged:
            trackPreview_.turn(image(), image().readByte(menu_address::kPreviewViewIndex));
            break;
        case NativeMenuAction::RouteUnavailable:
            result.routeUnavailable = 1;
            break;
        case NativeMenuAction::PageThroughBlack:
            fade_.showPage(page);
            fade_.palette().fadeToColour(0);
            fade_.setStep(TransitionStep::BlackPageFadeOut);
            break;
        case NativeMenuAction::OpenHallOfFame:
            // Opened before the fade starts; the step after the fade loads the record tables only
            // if the browser is not open.
            if (saveStore_) {
                hall_.open(input);
            }
            fade_.showPage(page);
            fade_.fadeToColourOf(competition_address::kHallColours);
            fade_.setStep(TransitionStep::HallOfFameFadeOut);
            break;
        case NativeMenuAction::BackFromHallOfFame:
            fade_.showPage(page);
            fade_.fadeToColourOf(menu_address::kPalette);
            fade_.setStep(TransitionStep::MenuFadeOut);
            break;
        case NativeMenuAction::OpenSaveMenuForLoading:
        case NativeMenuAction::OpenSaveMenuForSaving: {
            const bool saving = action == NativeMenuAction::OpenSaveMenuForSaving;
            saveMenuBridge_.prepare(saving);
            // A timer of 20 frames runs here instead of a colour fade; when it ends,
            // stepNavigationTransition opens the save menu.
            fade_.startTimer(originalFramesToSeconds(20, 0));
            fade_.showPage(page);
            fade_.setPaletteOf(menu_address::kPalette);
            fade_.setStep(TransitionStep::SaveMenuBlack);
            break;
        }
        case NativeMenuAction::GameStart:
            applyGameStartChoice(page);
            break;
        case NativeMenuAction::None:
        case NativeMenuAction::PageChanged:
            break;
    }
    return result;
}

}  // namespace tvn
