// A Practice race against a Hall ghost: the session keeps the way back to the browser, sends the
// menus to the Practice preview of the ghost's track with a rival banner, and afterwards puts
// everything back as it was at the browser.
#include <stdexcept>

#include "common/image_map/competition_addresses.h"
#include "game_session/native_game.h"
#include "overlays/career_checkpoint_steps.h"
#include "overlays/hall_practice.h"
#include "picture/original_palette.h"
#include "records/hall/enhanced_hall_of_fame.h"
#include "session/track_preview.h"

namespace tvn {

namespace {

constexpr TransitionStep kPreviewFadeStep = TransitionStep::PreviewFadeOut;

// The lap recorder races the Hall's record through its own target, which keeps the record alive.
std::shared_ptr<const runtime::PinnedGhostTarget> originalTarget(
    const std::shared_ptr<const runtime::PinnedHallGhost>& ghost) {
    // The names cross over here: the ghost's ghostTime becomes the lap's lapTime, and the ghost's
    // lapTime becomes its elapsed value.
    auto lap = std::make_shared<runtime::RecordedLap>();
    lap->lapTime = ghost->ghostTime;
    lap->elapsed = ghost->lapTime;
    lap->start = ghost->start;
    lap->end = ghost->end;
    lap->samples = ghost->samples;
    lap->bridgeRecords = ghost->bridgeRecords;
    auto target = std::make_shared<runtime::PinnedGhostTarget>();
    target->board = ghost->boardKey;
    target->contentId = ghost->compatibility.contentId;
    target->rulesId = ghost->compatibility.rulesId;
    target->lap = std::move(lap);
    return target;
}

std::shared_ptr<const runtime::PinnedEnhancedTarget> enhancedTarget(
    const std::shared_ptr<const runtime::PinnedEnhancedHallGhost>& ghost) {
    auto target = std::make_shared<runtime::PinnedEnhancedTarget>();
    target->board = ghost->boardKey;
    target->compatibility = ghost->compatibility;
    // The pointer refers to the recording inside the ghost but shares ownership of the whole
    // ghost. Nothing is copied, and the ghost lives as long as anyone holds the recording.
    target->recording = std::shared_ptr<const runtime::EnhancedRecording>(ghost, &ghost->recording);
    return target;
}

}  // namespace

// The ghost is moved into the rival last, because the lines before still read it and a moved-from
// shared pointer is null.
void NativeGame::raceHallGhost(std::shared_ptr<const runtime::PinnedHallGhost> ghost,
                               const FrameInput& input) {
    HallChallengeContinuation continuation;
    HallChallengeRival& rival = continuation.original.emplace();
    rival.driverName = ghost->displayName;
    rival.time = ghost->time;
    rival.ghost = originalTarget(ghost);
    rival.pinned = std::move(ghost);
    startHallPractice(std::move(continuation), input);
}

// The null test comes first and guards every later use of the ghost. A match needs the session
// still at the open browser with no challenge under way, the same compatibility as the session's
// best book, race kind 0, and a listed time equal to the recording's own time.
bool NativeGame::enhancedChallengeFits(const runtime::PinnedEnhancedHallGhost* ghost) const {
    return ghost != nullptr && careers_.careerOpen && additionalLocalPlayers() == 0 &&
           hallBrowser_.open && frontEndPhase() == NativeMenuPhase::HallOfFame && !hallChallenge_ &&
           enhancedBestBook_ && ghost->compatibility == enhancedBestBook_->compatibility() &&
           ghost->boardKey.raceKind == 0 && ghost->time == ghost->recording.time;
}

void NativeGame::startEnhancedHallChallenge(
    std::shared_ptr<const runtime::PinnedEnhancedHallGhost> ghost, const FrameInput& input) {
    // Refuses before any session state changes, so a caller that skipped the test still finds the
    // browser as it was.
    if (!enhancedChallengeFits(ghost.get())) {
        throw std::invalid_argument("Enhanced challenge differs from session context");
    }
    // The entry and its recording are checked once more; their checks throw on a bad one.
    runtime::EnhancedHallEntry entry;
    // The entry is rebuilt only to be checked. It goes into a local Hall that is thrown away on
    // return, so no stored Hall changes.
    entry.attemptIdentity = ghost->attemptIdentity;
    entry.boardKey = ghost->boardKey;
    entry.displayName = ghost->displayName;
    entry.time = ghost->time;
    entry.ghostDigest = ghost->ghostDigest;
    entry.hasGhost = ghost->hasGhost;
    runtime::EnhancedHallOfFame check(ghost->compatibility);
    check.insert(entry);
    runtime::validateEnhancedRecording(ghost->recording, ghost->boardKey.track);
    HallChallengeContinuation continuation;
    // A continuation built here carries the enhanced rival and no original one; raceHallGhost does
    // the reverse. startHallPractice relies on one of them being set.
    HallChallengeEnhancedRival& rival = continuation.enhanced.emplace();
    rival.driverName = ghost->displayName;
    rival.time = ghost->time;
    rival.ghost = enhancedTarget(ghost);
    rival.pinned = std::move(ghost);
    startHallPractice(std::move(continuation), input);
}

// Both kinds of challenge meet here. The order matters: the page is copied and the checkpoint
// taken while the session is still at the browser, and only then is the image changed for the
// practice.
void NativeGame::startHallPractice(HallChallengeContinuation continuation,
                                   const FrameInput& input) {
    const runtime::NativeMenuImage page = composeFrontEndPage();
    const runtime::HallBoardKey board = continuation.original
                                            ? continuation.original->pinned->boardKey
                                            : continuation.enhanced->pinned->boardKey;
    // resumeHallBrowser writes this checkpoint's image back, so it has to be captured before
    // setHallPracticeImage changes the live one.
    captureMenuCheckpoint(continuation.checkpoint);
    setHallPracticeImage(image(), board);
    // From here on the local continuation is moved from; the board was copied out above for that
    // reason.
    hallChallenge_ = std::move(continuation);
    hallBrowser_.open = false;
    hallReads().cancel();
    passTimingToLiveSession();
    NativeMenuContinuation preview;
    preview.phase = static_cast<std::uint32_t>(NativeMenuPhase::TrackPreview);
    // A fresh controller starts directly at the track preview. It knows nothing of the old one's
    // settings, so the row count and navigation mode are given to it again.
    menuController_ = std::make_unique<NativeMenuController>(image(), preview);
    menuController_->setMainMenuRowCount(runtime::kCareerMainMenuRows);
    menuController_->setNavigationMode(navigationMode_);
    // The image has just been changed for the ghost's board, so a preview held from before is
    // dropped.
    trackPreview_.reset();
    resetNavigationInput(input);
    showPage(page);
    paletteFade_.fadeToColour(0);
    transitionStep_ = kPreviewFadeStep;
}

// Needs a challenge in progress with its rival set, and a track preview to take pixels from.
// displayCanvas calls for the banner only while a challenge exists.
runtime::NativeMenuImage NativeGame::composeRivalBanner() {
    MenuPixels preview{};
    const std::vector<std::uint8_t>& pixels = trackPreviewPixels(trackPreview_.holder());
    // Copies no more than the smaller of the two sizes: a longer source is cut, and after a
    // shorter one the rest stays zero.
    std::copy_n(pixels.begin(), std::min(pixels.size(), preview.size()), preview.begin());
    const std::string text = hallChallenge_->enhanced
                                 ? enhancedRivalText(*hallChallenge_->enhanced->pinned)
                                 : hallRivalText(*hallChallenge_->original->pinned);
    return composeRivalBannerPage(image(), preview, text);
}

// Undoes startHallPractice from its checkpoint, and throws if no challenge is held.
void NativeGame::resumeHallBrowser(const FrameInput& input) {
    if (!hallChallenge_) {
        throw std::logic_error("No Hall challenge continuation");
    }
    // The challenge is taken out of the session first, so the restore steps below run with none
    // set while the local copy keeps the checkpoint alive.
    HallChallengeContinuation continuation = std::move(*hallChallenge_);
    hallChallenge_.reset();
    runtime::NativeCheckpoint& checkpoint = continuation.checkpoint;
    image() = *checkpoint.image;
    passTimingToLiveSession();
    restoreCareerMenus(checkpoint);
    personalBests_.stopCounting();
    notices_.clear();
    // The earlier read was cancelled when the practice began, so the reopened browser has to ask
    // for its rows again.
    hallBrowser_.open = true;
    requestHallBrowserRead();
    transitionStep_ = TransitionStep::None;
    // Must follow the image restore, since the colours are read from it. They are set at once,
    // without a fade.
    paletteFade_.setPalette(readImagePalette(image(), competition_address::kHallColours));
    resetNavigationInput(input);
}

}  // namespace tvn
