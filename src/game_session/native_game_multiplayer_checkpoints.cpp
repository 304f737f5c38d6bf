// The checkpoints of a saved multiplayer game: taken at safe native boundaries (a running race
// hands out the one taken at its start), and restored over the whole session.
#include <stdexcept>

#include "game_files/multiplayer_checkpoint.h"
#include "game_session/native_game_state.h"
#include "overlays/career_overlay_page.h"
#include "overlays/multiplayer_game_steps.h"

namespace tvn {

using runtime::NativeMultiplayerCheckpoint;

// Needs a menu controller. The image is copied whole, so later changes to the session do not reach
// the captured state, and callers can adjust the copy freely.
runtime::NativeMultiplayerCheckpoint NativeGame::State::captureMultiplayerCheckpoint() {
    NativeMultiplayerCheckpoint state;
    state.image = std::make_unique<ChipRamImage>(image());
    state.continuation = menuController_->continuation();
    const auto phase = static_cast<NativeMenuPhase>(state.continuation.phase);
    const LoadedTrackRecord loaded = trackPreview_.loadedTrack();
    // The cache may still name an earlier round's track once the round page has moved on to the
    // next fixture (a given-up half does that): only a track that is the image's next race
    // counts as loaded, or the checkpoint would claim a prepared race the image does not hold.
    state.trackLoaded =
        loaded.loaded &&
        (phase == NativeMenuPhase::TrackPreview || phase == NativeMenuPhase::RoundPage) &&
        trackPreview_.holdsLoadedTrack(image(), menuController_->competition());
    // The track and league are recorded even when trackLoaded is false; that flag alone says
    // whether they count.
    state.loadedTrack = loaded.track;
    state.loadedLeague = loaded.league;
    // An ended race also carries notices, but takeMultiplayerCheckpoint adds those itself after
    // settling the race.
    if (phase == NativeMenuPhase::FirstRacePage || phase == NativeMenuPhase::RecordsPage) {
        state.recordNotices = enhancedRecordNotices();
    }
    if (careers_.pendingFinish != 0) {
        state.pendingFinish = true;
        state.finishCanvas = careers_.finishCanvas;
        state.enhancedFinish = careers_.enhancedFinish;
    }
    return state;
}

// Throws unless the session is at a competition or the main menu with additional players, and no
// overlay, opening, save menu, interstitial or fade is in the way. Callers that may arrive at
// another moment have to test first, as saveMultiplayerGame does for most of this.
std::vector<std::uint8_t> NativeGame::State::takeMultiplayerCheckpoint() {
    const bool safe =
        menuController_ && additionalLocalPlayers() != 0 &&
        (menuController_->competition() || menuController_->phase() == NativeMenuPhase::MainMenu) &&
        !overlayPageOpen() && !openingBridge_.running() && !saveMenuBridge_.isOpen() &&
        interstitial_ == Interstitial::None && !fade_.running();
    if (!safe) {
        throw std::logic_error("Multiplayer checkpoint requires a safe native boundary");
    }
    const bool inRace = menuController_->phase() == NativeMenuPhase::Race;
    // A running race is not captured. The bytes taken before it are returned, so opening such a
    // save leads back to before the race.
    if (inRace && !liveSession_.isRaceOver()) {
        if (preRaceMultiplayerCheckpoint_.empty()) {
            throw std::logic_error("Multiplayer pre-race checkpoint is unavailable");
        }
        return preRaceMultiplayerCheckpoint_;
    }
    NativeMultiplayerCheckpoint state = captureMultiplayerCheckpoint();
    if (inRace) {
        // Settles the race in the captured state, which is then encoded.
        settleEndedRace(state);
        state.recordNotices = enhancedRecordNotices();
    } else {
        holdMultiplayerStateBeforePreview(state);
    }
    // Encoded against the pristine image, and restoreMultiplayerCheckpoint decodes against the
    // same one, so both need an identical pristine image.
    std::vector<std::uint8_t> bytes = runtime::encodeMultiplayerCheckpoint(*pristineImage_, state);
    preRaceMultiplayerCheckpointArmed_ = true;
    return bytes;
}

// Makes no boundary check of its own, so the caller must choose the moment. The result is what
// takeMultiplayerCheckpoint hands out until the race is over.
void NativeGame::State::capturePreRaceMultiplayerCheckpoint() {
    NativeMultiplayerCheckpoint state = captureMultiplayerCheckpoint();
    makePreRaceMultiplayerState(state);
    preRaceMultiplayerCheckpoint_ = runtime::encodeMultiplayerCheckpoint(*pristineImage_, state);
}

void NativeGame::State::restoreMultiplayerCheckpoint(std::span<const std::uint8_t> bytes,
                                                     const FrameInput& held, bool proceedUnsaved) {
    // Decoding, building the controller and flushing the saves all come before the first change,
    // so a failure in any of them leaves the session as it was.
    NativeMultiplayerCheckpoint state =
        runtime::decodeMultiplayerCheckpoint(*pristineImage_, bytes);
    auto controller = std::make_unique<NativeMenuController>(image(), state.continuation);
    controller->setNavigationMode(navigationMode_);
    // The flush is tried even with proceedUnsaved; that flag only stops a failure from ending the
    // restore.
    if (saveStore_ && !flushSaves(false) && !proceedUnsaved) {
        throw std::runtime_error("Finish saving before restoring a multiplayer game");
    }
    // Assigns into the existing image object instead of replacing it, so references to it stay
    // valid and see the restored contents.
    image() = *state.image;
    menuController_ = std::move(controller);
    openingBridge_.discard(true);
    saveMenuBridge_.discard(true);
    interstitial_ = Interstitial::None;
    // The career state goes: a multiplayer game replaces the session.
    dropOpenCareer();
    careers_.newCareer.reset();
    careers_.newCheckpoint.clear();
    careers_.chooserSnapshot.reset();
    careers_.page = runtime::kCareerPageClosed;
    careers_.pendingAction = 0;
    careers_.quitRequest = 0;
    careers_.newCareerPending = false;
    careers_.multiplayerOpening = true;
    multiplayer_.page = MultiplayerOverlayPage::Closed;
    trackPreview_.restoreLoadedTrack({state.trackLoaded, state.loadedTrack, state.loadedLeague,
                                      state.continuation.competition != 0});
    // While this is nonzero displayCanvas shows the finish canvas, so the canvas and the enhanced
    // reading are restored together with it.
    careers_.pendingFinish = state.pendingFinish ? 1 : 0;
    careers_.finishCanvas = std::move(state.finishCanvas);
    careers_.enhancedFinish = state.enhancedFinish;
    restoreEnhancedRecordNotices(state.recordNotices);
    hallChallenge_.reset();
    // An open browser may still have a read under way, which is cancelled before the browser is
    // closed.
    if (hallBrowser_.open) {
        hall_.reads().cancel();
        hallBrowser_.open = false;
    }
    personalBests_.stopCounting();
    notices_.dropNotice();
    race_.start();
    fade_.setStep(TransitionStep::None);
    setMenuPaletteAtOnce();
    // The restored bytes also become the pre-race checkpoint, so a save during a running race has
    // something to return. The span must not view this same vector, because a vector cannot be
    // assigned from its own range.
    preRaceMultiplayerCheckpoint_.assign(bytes.begin(), bytes.end());
    preRaceMultiplayerCheckpointArmed_ = true;
    resetNavigationInput(held);
}

}  // namespace tvn
