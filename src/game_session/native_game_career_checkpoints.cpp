// The checkpoints of the open career: taken at quiet moments between races, right after a race
// (with its frozen finish), and queued for the careers store's writer.
#include "common/image_map/track_addresses.h"
#include "game_files/career_checkpoint.h"
#include "game_session/native_game_state.h"
#include "overlays/career_checkpoint_steps.h"

namespace tvn {

using namespace runtime;  // NOLINT

namespace {

constexpr std::uint32_t kFinishedRace = 2;  // the outer action of a race driven to its end

}  // namespace

// Adds a frozen finish to the checkpoint only when the newest presentation frame has outer action
// 2. With no frames, or a race left before its end, the checkpoint keeps no finish.
void NativeGame::State::captureFinish(NativeGameState& state) {
    const std::vector<PresentationFrame>& frames = liveSession_.presentationFrames();
    if (frames.empty() || frames.back().outerAction != kFinishedRace) {
        return;
    }
    state.pendingFinish = true;
    // Read before the switch to category 0 below, so the clock is taken under the category in
    // force until then.
    state.enhancedFinish = liveSession_.enhancedClockAt(1.0, false);
    // The picture is drawn under category 0. passTimingToLiveSession must follow on both ways out,
    // the throwing one included, or the live session would stay in category 0.
    liveSession_.setTimingCategory(0);
    try {
        const PresentationCanvas& picture =
            renderFinishedRace(0.0, false, PresentationView::Original);
        state.finishCanvas = picture;
    } catch (...) {
        passTimingToLiveSession();
        throw;
    }
    passTimingToLiveSession();
}

// Works on the checkpoint's own image and continuation: a temporary controller steps past the race
// there, while menuController_ stays where it is.
void NativeGame::State::settleEndedRace(NativeGameState& state) {
    liveSession_.exitAtCheckpoint(*state.image);
    NativeMenuController afterRace(*state.image, state.continuation);
    afterRace.setNavigationMode(navigationMode_);
    afterRace.resumeAfterRace();
    state.continuation = afterRace.continuation();
    state.trackLoaded = false;
    captureFinish(state);
}

// Needs a live menuController_. The image is copied, so settling the checkpoint afterwards does
// not change the session's image.
void NativeGame::State::captureMenuCheckpoint(NativeCheckpoint& checkpoint) const {
    checkpoint.image = std::make_unique<ChipRamImage>(image());
    checkpoint.continuation = menuController_->continuation();
    checkpoint.suspendedSeason = careers_.suspendedSeason;
    const LoadedTrackRecord loaded = trackPreview_.loadedTrack();
    checkpoint.trackLoaded = loaded.loaded;
    checkpoint.loadedTrack = loaded.track;
    checkpoint.loadedLeague = loaded.league;
}

void NativeGame::State::saveCareerCheckpoint(bool raceEnded) {
    if (multiplayerStore_ && multiplayer_.gameOpen) {
        multiplayerGames_.saveGame();
        return;
    }
    if (!careers_.careerOpen || careers_.newCareerPending || !menuController_ ||
        additionalLocalPlayers() != 0 || isOpeningActive()) {
        return;
    }
    // During a Hall challenge or at a frozen finish the last checkpoint is queued again unchanged
    // and nothing new is captured. A caller that wants a fresh capture must set pendingFinish to 0
    // first.
    if (hallChallenge_ || careers_.pendingFinish != 0) {
        saveStore_->saveCareer(careers_.openCareer, careers_.openCheckpoint);
        return;
    }
    NativeCheckpoint checkpoint;
    captureMenuCheckpoint(checkpoint);
    // An ended race outside a competition takes the second branch, as a menu step does. When that
    // returns false, nothing is saved and openCheckpoint keeps its earlier bytes.
    if (raceEnded && menuController_->competition()) {
        settleEndedRace(checkpoint);
    } else if (!settleCareerContinuation(checkpoint)) {
        return;
    }
    const auto phase = static_cast<NativeMenuPhase>(checkpoint.continuation.phase);
    if (checkpoint.continuation.competition != 0 &&
        (phase == NativeMenuPhase::FirstRacePage || phase == NativeMenuPhase::RecordsPage)) {
        checkpoint.recordNotices = enhancedRecordNotices();
    }
    // Encoded against pristineImage_, which restoreCareerCheckpoint also decodes with.
    // openCheckpoint is updated before the write is queued, so reopening this career gets the
    // newest state from memory.
    std::vector<std::uint8_t> bytes = encodeCareerCheckpoint(*pristineImage_, checkpoint);
    careers_.openCheckpoint = bytes;
    refreshCareerStanding(careers_.openCareer, *checkpoint.image);
    saveStore_->retryFailed();
    saveStore_->saveCareer(careers_.openCareer, bytes);
}

void NativeGame::State::autosaveAfterNativeStep(NativeMenuPhase phaseBefore, bool failedBefore) {
    multiplayerGames_.autosave(phaseBefore);
    if (!saveStore_ || overlayPageOpen() || openingBridge_.running() || !menuController_) {
        return;
    }
    if (!(multiplayerStore_ && multiplayer_.gameOpen)) {
        if (careers_.careerOpen && additionalLocalPlayers() == 0) {
            menuController_->setMainMenuRowCount(kCareerMainMenuRows);
        }
        // Saves only when the phase changed, and not on entering Race unless an interstitial is
        // up: TrackPreview to Race without one saves nothing, Race to RecordsPage saves.
        if (frontEndPhase() != phaseBefore && careers_.pendingFinish == 0 &&
            (interstitial_ != Interstitial::None ||
             menuController_->phase() != NativeMenuPhase::Race)) {
            saveCareerCheckpoint(false);
        }
    }
    raiseSaveFailurePage(failedBefore);
    raiseHallRecoveryNotice();
}

}  // namespace tvn
