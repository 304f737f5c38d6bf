// Personal bests around the race: the after-tick hand-offs of new bests and Hall captures to
// the stores, the race start's Enhanced best and targets, the in-game menu's best row and the
// notice line.
#include <utility>

#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_session/native_game.h"
#include "records/hall/hall_bcd_time.h"
#include "session/personal_best_notices.h"

namespace tvn {

void NativeGame::showNotice(SessionNotice notice) {
    notices_.show(std::move(notice));
}

bool NativeGame::isPersonalBestRaceActive() const {
    return personalBestKey() && careers_.careerOpen && additionalLocalPlayers() == 0 &&
           menuController_ && !menuController_->competition() && careers_.pendingFinish == 0 &&
           !overlayPageOpen() && !isOpeningActive() && interstitial_ == Interstitial::None &&
           menuController_->phase() == NativeMenuPhase::Race;
}

PersonalBestStores NativeGame::personalBestStores() {
    return PersonalBestStores{saveStore_.get(), ghostLibrary_, enhancedBestBook_.get()};
}

void NativeGame::updateOriginalPersonalBest() {
    if (const auto counters = liveSession_.lapRecorderContext()) {
        for (SessionNotice& notice : personalBests_.takeOriginalBest(
                 *counters, personalBestStores(),
                 effectiveTimingCategory() == TimingCategory::Original)) {
            showNotice(std::move(notice));
        }
    }
}

void NativeGame::updateEnhancedPersonalBest() {
    if (const auto counters = liveSession_.lapRecorderContext()) {
        if (auto notice = personalBests_.takeEnhancedBest(
                *counters, personalBestStores(),
                effectiveTimingCategory() == TimingCategory::Enhanced)) {
            showNotice(std::move(*notice));
        }
    }
}

// A store whose pending submissions reached their bound takes no more for now: the submission
// is dropped with a notice, and the race and the store go on.
void NativeGame::submitHallCaptures() {
    if (!hallStore_ || !hallCapture_) {
        return;
    }
    bool dropped = false;
    for (runtime::HallSubmission& submission : hallCapture_->takeSubmissions()) {
        dropped |= hallStore_->submit(std::move(submission)) ==
                   runtime::HallSubmitResult::PendingBoundReached;
    }
    for (runtime::EnhancedSubmission& submission : hallCapture_->takeEnhancedSubmissions()) {
        noteEnhancedTrackRecord(submission);
        if (enhancedHallStore_) {
            dropped |= enhancedHallStore_->submit(std::move(submission)) ==
                       runtime::HallSubmitResult::PendingBoundReached;
        }
    }
    if (dropped) {
        showNotice(hallSubmissionDroppedNotice());
    }
}

void NativeGame::loadEnhancedPersonalBest() {
    if (auto notice = personalBests_.loadEnhancedBest(
            personalBestStores(), effectiveTimingCategory() == TimingCategory::Enhanced)) {
        showNotice(std::move(*notice));
    }
    if (!personalBestKey() || !enhancedBestBook_) {
        return;
    }
    std::shared_ptr<const runtime::PinnedEnhancedTarget> rival;
    if (hallChallenge_ && hallChallenge_->enhanced) {
        rival = hallChallenge_->enhanced->ghost;
    }
    liveSession_.startEnhancedRecording(*enhancedBestBook_, *personalBestKey(), rival);
}

void NativeGame::loadEnhancedHallTargets() {
    const runtime::EnhancedBest* best = nullptr;
    std::shared_ptr<const runtime::EnhancedBest> held;
    if (personalBestKey() && enhancedBestBook_) {
        held = enhancedBestBook_->find(*personalBestKey());
        best = held.get();
    }
    std::shared_ptr<const runtime::EnhancedHallOfFame> table;
    if (enhancedHallStore_) {
        try {
            table = enhancedHallStore_->readTable().table;
        } catch (const std::exception&) {
            // The race runs without Hall targets and without track records.
        }
    }
    const ChipRamImage& img = image();
    const EnhancedRaceTargets targets = startEnhancedTrackRecords(
        enhancedRecords_, best, table.get(), img.readByte(track_address::kTrackId),
        img.readByte(season_address::kLeague) != 0);
    liveSession_.setEnhancedTargets(targets.lap, targets.race);
}

void NativeGame::noteEnhancedTrackRecord(const runtime::EnhancedSubmission& submission) {
    tvn::noteEnhancedTrackRecord(enhancedRecords_, submission);
}

bool NativeGame::hasClearablePersonalBest() const {
    return isPersonalBestRaceActive() &&
           personalBests_.hasClearable(effectiveTimingCategory() == TimingCategory::Enhanced,
                                       ghostLibrary_, enhancedBestBook_.get());
}

bool NativeGame::clearPersonalBest() {
    if (!isPersonalBestRaceActive() || !saveStore_) {
        return false;
    }
    const std::uint32_t category = liveTimingCategory();
    const bool enhanced = category == kEnhancedTimingCategory;
    if (!personalBests_.clear(enhanced, personalBestStores())) {
        showNotice(personalBestClearFailedNotice(category));
        return false;
    }
    if (enhanced) {
        liveSession_.clearEnhancedPbTarget();
    } else {
        liveSession_.clearCareerPbGhost();
    }
    notices_.bridgeWarning = false;
    showNotice(personalBestClearedNotice(category, hallChallenge_.has_value()));
    return true;
}

std::string NativeGame::personalBestMenuLabel() const {
    if (!isPersonalBestRaceActive()) {
        return {};
    }
    const bool enhanced = effectiveTimingCategory() == TimingCategory::Enhanced;
    if (hallChallenge_) {
        if (hallChallenge_->enhanced) {
            return "Hall rival: " + hallChallenge_->enhanced->driverName + " " +
                   runtime::formatRankedEnhancedTime(hallChallenge_->enhanced->time) +
                   " (Enhanced)";
        }
        if (hallChallenge_->original) {
            return "Hall rival: " + hallChallenge_->original->driverName + " " +
                   runtime::formatHallTime(hallChallenge_->original->time, 0);
        }
    }
    return enhanced ? "Enhanced career PB" : "Career PB";
}

std::string NativeGame::personalBestMenuValue() const {
    if (!isPersonalBestRaceActive()) {
        return {};
    }
    return personalBests_.menuValue(effectiveTimingCategory() == TimingCategory::Enhanced,
                                    ghostLibrary_, enhancedBestBook_.get());
}

NoticeLineState NativeGame::noticeLineState() const {
    const bool enhanced = effectiveTimingCategory() == TimingCategory::Enhanced;
    NoticeLineState state;
    state.finishWithoutEnhancedClock =
        careers_.pendingFinish != 0 && enhanced && !careers_.enhancedFinish.has_value();
    state.personalBestWriteFailed =
        saveStore_ &&
        (enhanced ? saveStore_->hasFailedEnhancedBestWrite() : saveStore_->hasFailedGhostWrite());
    state.noticeSeconds = notices_.seconds;
    state.noticeText = notices_.text;
    state.bridgeWarning = notices_.bridgeWarning;
    state.fileState = personalBests_.fileState(enhanced);
    return state;
}

std::string NativeGame::personalBestNoticeText() const {
    return noticeLineText(noticeLineState());
}

bool NativeGame::personalBestNoticeIsWarning() const {
    return noticeLineIsWarning(noticeLineState());
}

}  // namespace tvn
