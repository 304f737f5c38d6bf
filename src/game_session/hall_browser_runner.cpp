/*
 * Runs the Hall browser within a career: opening it, stepping its reads and input, leaving it, and
 * racing a ghost picked from it. A picked ghost becomes a HallChallengeContinuation, which carries
 * the rival together with a checkpoint of the menus, and startPractice swaps the session over to
 * the track preview. Later, resume consumes that continuation to bring the menus and the browser
 * back. Changes of page go through the shared fade, and input is ignored while it runs.
 */
#include "game_session/hall_browser_runner.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "common/image_map/competition_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "overlays/career_checkpoint_steps.h"
#include "overlays/hall_practice.h"
#include "picture/original_palette.h"
#include "records/hall/enhanced_hall_of_fame.h"
#include "session/responsive_back.h"
#include "session/track_preview.h"

namespace tvn {

namespace {

// Keeps the low three bits of the track byte, so the track is 0 to 7; a byte of 0x0A gives track
// 2.
constexpr std::uint8_t kTrackBits = 7;
constexpr TransitionStep kBackToMenuStep = TransitionStep::MenuFadeOut;

}  // namespace

HallBrowserReads<runtime::HallStore, runtime::EnhancedHallStore>& HallBrowserRunner::reads() {
    // Created on first use and kept in the browser state, bound to the two stores, which must
    // outlive it.
    if (!s_.browser.reads) {
        s_.browser.reads =
            std::make_unique<HallBrowserReads<runtime::HallStore, runtime::EnhancedHallStore>>(
                *s_.hallStore, *s_.enhancedHallStore);
    }
    return *s_.browser.reads;
}

void HallBrowserRunner::open(const FrameInput& input) {
    if (!s_.careers.careerOpen || !singlePlayer() || !s_.hallStore) {
        throw std::logic_error("Hall browser requires an active career");
    }
    runtime::HallBoardKey board;
    board.track = s_.image.readByte(track_address::kTrackId) & kTrackBits;
    board.super = s_.careers.openCareer.league != 0 ? 1 : 0;
    board.raceKind = 0;
    // The model takes its board and the buttons held now before requestRead, because the read is
    // made for whatever the model shows.
    s_.browser.model.reset(s_.careers.openCareer.name, board, input.menuInput(),
                           s_.liveTimingCategory());
    s_.browser.open = true;
    requestRead();
}

void HallBrowserRunner::requestRead() {
    reads().requestRead(s_.browser.model);
}

bool HallBrowserRunner::handleInput(double elapsedSeconds, const FrameInput& input,
                                    FrameResult& result) {
    if (!s_.browser.open) {
        return false;
    }
    if (s_.fade.running()) {
        // Buttons pressed during the fade act only after their release.
        s_.browser.model.navigation.rearm(input.menuInput());
        // Returning false leaves the frame to the caller, although the browser is still open.
        return false;
    }
    auto frame = reads().step(s_.browser.model, elapsedSeconds, input.menuInput());
    switch (frame.action) {
        case HallBrowserFrameAction::Back:
            leave(input, result);
            break;
        case HallBrowserFrameAction::RaceOriginal:
            raceGhost(std::move(frame.original), input);
            break;
        case HallBrowserFrameAction::RaceEnhanced:
            // A null ghost fails this test as well, so startEnhancedChallenge is reached only with
            // a ghost that fits.
            if (enhancedChallengeFits(frame.enhanced.get())) {
                startEnhancedChallenge(std::move(frame.enhanced), input);
            } else {
                // A ghost of other content or rules cannot be raced here: the browser stays.
                s_.notices.show({"Enhanced challenge differs from session context", 5.0});
                s_.resetNavigationInput(input);
            }
            break;
        case HallBrowserFrameAction::GhostMissing:
            s_.resetNavigationInput(input);
            break;
        case HallBrowserFrameAction::None:
            break;
    }
    return true;
}

void HallBrowserRunner::leave(const FrameInput& input, FrameResult& result) {
    s_.enhancedHallStore->cancelBrowse();
    // The page is composed before the browser closes and the menu goes back, so that the fade-out
    // starts from the page being left and not from the one that follows.
    const runtime::NativeMenuImage page = s_.composeFrontEndPage();
    s_.browser.open = false;
    reads().cancel();
    goBackResponsively(*s_.menuController, s_.navigationMode);
    s_.image.writeByte(season_address::kOpponentMode, menu_address::kMenuMode);
    s_.fade.showPage(page);
    s_.fade.palette().fadeToColour(0);
    s_.fade.setStep(kBackToMenuStep);
    s_.saveCareerCheckpoint();
    s_.resetNavigationInput(input);
    // Responsive navigation completes the transition within this frame instead of waiting for the
    // fade to run out.
    if (s_.navigationMode == NavigationMode::Responsive) {
        s_.finishNavigationTransition(result);
    }
}

namespace {

constexpr TransitionStep kPreviewFadeStep = TransitionStep::PreviewFadeOut;

// The lap recorder races the Hall's record through its own target, which keeps the record alive.
std::shared_ptr<const runtime::PinnedGhostTarget> originalTarget(
    const std::shared_ptr<const runtime::PinnedHallGhost>& ghost) {
    auto lap = std::make_shared<runtime::RecordedLap>();
    // The names cross over here: the ghost's ghostTime becomes the lap's lapTime, while the
    // ghost's lapTime becomes its elapsed.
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
    // The aliasing constructor points at the recording inside the ghost but shares ownership of
    // the whole ghost, so nothing is copied and the recording lives as long as the target.
    target->recording = std::shared_ptr<const runtime::EnhancedRecording>(ghost, &ghost->recording);
    return target;
}

// The rival of a Practice race: the row's name and time, the target the race runs against, and
// the row itself, kept for the banner and the way back.
template <typename Rival, typename Ghost, typename Target>
void fillRival(Rival& rival, const std::shared_ptr<const Ghost>& ghost, Target target) {
    rival.driverName = ghost->displayName;
    rival.time = ghost->time;
    rival.ghost = std::move(target);
    rival.pinned = ghost;
}

}  // namespace

void HallBrowserRunner::raceGhost(std::shared_ptr<const runtime::PinnedHallGhost> ghost,
                                  const FrameInput& input) {
    HallChallengeContinuation continuation;
    // Emplacing one of the two rivals is what marks the kind of challenge; startPractice and
    // composeRivalBanner choose by which one is present.
    fillRival(continuation.original.emplace(), ghost, originalTarget(ghost));
    startPractice(std::move(continuation), input);
}

// A ghost fits only in an open single-player career, with the browser on its Hall page and no
// challenge pending. Its compatibility must equal that of the session's best book, its board must
// be of race kind 0, and its entry time must agree with its own recording.
bool HallBrowserRunner::enhancedChallengeFits(const runtime::PinnedEnhancedHallGhost* ghost) const {
    return ghost != nullptr && s_.careers.careerOpen && singlePlayer() && s_.browser.open &&
           s_.frontEndPhase() == NativeMenuPhase::HallOfFame && !s_.challenge &&
           s_.enhancedBestBook && ghost->compatibility == s_.enhancedBestBook->compatibility() &&
           ghost->boardKey.raceKind == 0 && ghost->time == ghost->recording.time;
}

void HallBrowserRunner::startEnhancedChallenge(
    std::shared_ptr<const runtime::PinnedEnhancedHallGhost> ghost, const FrameInput& input) {
    if (!enhancedChallengeFits(ghost.get())) {
        throw std::invalid_argument("Enhanced challenge differs from session context");
    }
    // The entry and its recording are checked once more; their checks throw on a bad one.
    runtime::EnhancedHallEntry entry;
    entry.attemptIdentity = ghost->attemptIdentity;
    entry.boardKey = ghost->boardKey;
    entry.displayName = ghost->displayName;
    entry.time = ghost->time;
    entry.ghostDigest = ghost->ghostDigest;
    entry.hasGhost = ghost->hasGhost;
    // The table is a throwaway, used only for the checks insert makes. This happens before
    // startPractice changes anything, so a throw leaves the menus and the browser as they were.
    runtime::EnhancedHallOfFame check(ghost->compatibility);
    check.insert(entry);
    runtime::validateEnhancedRecording(ghost->recording, ghost->boardKey.track);
    HallChallengeContinuation continuation;
    fillRival(continuation.enhanced.emplace(), ghost, enhancedTarget(ghost));
    startPractice(std::move(continuation), input);
}

// The continuation must hold one of the two rivals, since the board is read from it. The order
// matters: the page and the checkpoint are taken while the image still shows the career's menus,
// and only then does the image become the practice race's.
void HallBrowserRunner::startPractice(HallChallengeContinuation continuation,
                                      const FrameInput& input) {
    const runtime::NativeMenuImage page = s_.composeFrontEndPage();
    const runtime::HallBoardKey board = continuation.original
                                            ? continuation.original->pinned->boardKey
                                            : continuation.enhanced->pinned->boardKey;
    s_.captureMenuCheckpoint(continuation.checkpoint);
    setHallPracticeImage(s_.image, board);
    s_.challenge = std::move(continuation);
    s_.browser.open = false;
    reads().cancel();
    s_.passTimingToLiveSession();
    NativeMenuContinuation preview;
    preview.phase = static_cast<std::uint32_t>(NativeMenuPhase::TrackPreview);
    // The controller is built anew over the changed image, starting directly in the track preview
    // phase. Row count and navigation mode are not part of that continuation and have to be set
    // again.
    s_.menuController = std::make_unique<NativeMenuController>(s_.image, preview);
    s_.menuController->setMainMenuRowCount(runtime::kCareerMainMenuRows);
    s_.menuController->setNavigationMode(s_.navigationMode);
    s_.trackPreview.reset();
    s_.resetNavigationInput(input);
    s_.fade.showPage(page);
    s_.fade.palette().fadeToColour(0);
    s_.fade.setStep(kPreviewFadeStep);
}

runtime::NativeMenuImage HallBrowserRunner::composeRivalBanner() {
    MenuPixels preview{};
    const std::vector<std::uint8_t>& pixels = trackPreviewPixels(s_.trackPreview.holder());
    // The smaller size bounds the copy: a short preview leaves the remaining pixels at 0, and a
    // longer one is cut off.
    std::copy_n(pixels.begin(), std::min(pixels.size(), preview.size()), preview.begin());
    // Needs a pending challenge; without an enhanced rival, the original one is taken to be
    // present.
    const std::string text = s_.challenge->enhanced
                                 ? enhancedRivalText(*s_.challenge->enhanced->pinned)
                                 : hallRivalText(*s_.challenge->original->pinned);
    return composeRivalBannerPage(s_.image, preview, text);
}

void HallBrowserRunner::resume(const FrameInput& input) {
    if (!s_.challenge) {
        throw std::logic_error("No Hall challenge continuation");
    }
    // Moved into a local and cleared first, so the challenge no longer counts as pending and the
    // checkpoint stays valid while the session is restored from it.
    HallChallengeContinuation continuation = std::move(*s_.challenge);
    s_.challenge.reset();
    runtime::NativeCheckpoint& checkpoint = continuation.checkpoint;
    // The image goes back before the steps after it, which work on the restored career and not on
    // the practice race.
    s_.image = *checkpoint.image;
    s_.passTimingToLiveSession();
    s_.restoreCareerMenus(checkpoint);
    s_.personalBests.stopCounting();
    s_.notices.clear();
    s_.browser.open = true;
    requestRead();
    // No fade is started: the Hall's palette is set at once, and with no step running handleInput
    // accepts input on the next frame.
    s_.fade.setStep(TransitionStep::None);
    s_.fade.setPaletteOf(competition_address::kHallColours);
    s_.resetNavigationInput(input);
}

// The byte counts the players beyond the first, so 0 means one player.
bool HallBrowserRunner::singlePlayer() const {
    return s_.image.readByte(track_address::kAdditionalLocalPlayers) == 0;
}

}  // namespace tvn
