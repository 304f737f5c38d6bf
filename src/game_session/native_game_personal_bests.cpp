// Personal bests around the race: the after-tick hand-offs of new bests and Hall captures to
// the stores, the race start's Enhanced best and targets, the in-game menu's best row and the
// notice line.
#include <utility>

#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_files/personal_best_files.h"
#include "game_session/native_game.h"
#include "records/enhanced/enhanced_best_file.h"
#include "records/hall/hall_bcd_time.h"
#include "session/personal_best_notices.h"

namespace tvn {

namespace {

using State = runtime::SavedGameFileState;

State fileState(std::uint32_t value) {
    return static_cast<State>(value);
}

// A file of a newer version is never overwritten: a best beating it lives for the session only.
bool keepsOnlyForSession(std::uint32_t state) {
    return fileState(state) == State::Unsupported;
}

}  // namespace

void NativeGame::showNotice(SessionNotice notice) {
    noticeText_ = std::move(notice.text);
    noticeSeconds_ = notice.seconds;
}

bool NativeGame::isPersonalBestRaceActive() const {
    return personalBestKey_ && careers_.careerOpen && additionalLocalPlayers() == 0 &&
           menuController_ && !menuController_->competition() && careers_.pendingFinish == 0 &&
           !overlayPageOpen() && !isOpeningActive() && interstitial_ == 0 &&
           menuController_->phase() == NativeMenuPhase::Race;
}

void NativeGame::updateOriginalPersonalBest() {
    if (!personalBestKey_ || !saveStore_) {
        return;
    }
    const auto counters = liveSession_.lapRecorderContext();
    if (!counters) {
        return;
    }
    if (counters->recordingLimitHits != limitCount_) {
        limitCount_ = counters->recordingLimitHits;
        showNotice(lapRecordingLimitNotice());
    }
    if (counters->originalBestsStored == originalBestCount_) {
        return;
    }
    originalBestCount_ = counters->originalBestsStored;
    const auto ghost = ghostLibrary_.find(*personalBestKey_);
    if (!ghost) {
        return;
    }
    const bool sessionOnly = keepsOnlyForSession(ghostFileState_);
    if (!sessionOnly) {
        runtime::saveGhost(*saveStore_, *ghost);
    }
    if (effectiveTimingCategory() == 0) {
        showNotice(newOriginalBestNotice(ghost->hundredths, sessionOnly));
    }
}

void NativeGame::updateEnhancedPersonalBest() {
    if (!personalBestKey_ || !enhancedBestBook_) {
        return;
    }
    const auto counters = liveSession_.lapRecorderContext();
    if (!counters || counters->enhancedBestsStored == enhancedBestCount_) {
        return;
    }
    enhancedBestCount_ = counters->enhancedBestsStored;
    const auto best = enhancedBestBook_->find(*personalBestKey_);
    if (!best) {
        return;
    }
    const bool sessionOnly = keepsOnlyForSession(enhancedFileState_);
    if (saveStore_ && !sessionOnly) {
        runtime::saveEnhancedBest(*saveStore_, *best);
    }
    if (effectiveTimingCategory() == kEnhancedTimingCategory) {
        showNotice(newEnhancedBestNotice(best->time, sessionOnly));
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
    enhancedBestCount_ = 0;
    enhancedFileState_ = 0;
    if (!personalBestKey_ || !enhancedBestBook_) {
        return;
    }
    const runtime::PersonalBestKey& key = *personalBestKey_;
    const runtime::EnhancedCompatibility& compatibility = enhancedBestBook_->compatibility();
    std::optional<std::int64_t> stored;
    if (saveStore_) {
        const runtime::SavedGameRead read =
            runtime::loadEnhancedBest(*saveStore_, key, compatibility);
        enhancedFileState_ = static_cast<std::uint32_t>(read.state);
        if (read.state == State::Valid || read.state == State::Recovered) {
            runtime::EnhancedBest best =
                runtime::readEnhancedBestFor(read.payload, key, compatibility);
            stored = runtime::rankedEnhancedMilliseconds(best.time);
            enhancedBestBook_->offer(std::move(best));
        } else if ((read.state == State::Damaged || read.state == State::Unsupported) &&
                   effectiveTimingCategory() == kEnhancedTimingCategory) {
            showNotice(savedEnhancedBestUnavailableNotice());
        }
        // A faster best of this session, or a repair of a recovered file.
        if (const auto held = enhancedBestBook_->find(key);
            held && read.state != State::Unsupported &&
            (read.state != State::Valid || !stored ||
             runtime::rankedEnhancedMilliseconds(held->time) < *stored)) {
            runtime::saveEnhancedBest(*saveStore_, *held);
        }
    }
    std::shared_ptr<const runtime::PinnedEnhancedTarget> rival;
    if (hallChallenge_ && hallChallenge_->enhanced) {
        rival = hallChallenge_->enhanced->ghost;
    }
    liveSession_.startEnhancedRecording(*enhancedBestBook_, key, rival);
}

void NativeGame::loadEnhancedHallTargets() {
    const runtime::EnhancedBest* best = nullptr;
    std::shared_ptr<const runtime::EnhancedBest> held;
    if (personalBestKey_ && enhancedBestBook_) {
        held = enhancedBestBook_->find(*personalBestKey_);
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
    if (!isPersonalBestRaceActive()) {
        return false;
    }
    if (effectiveTimingCategory() == kEnhancedTimingCategory) {
        return (enhancedBestBook_ && enhancedBestBook_->find(*personalBestKey_)) ||
               enhancedFileState_ != 0;
    }
    return ghostLibrary_.find(*personalBestKey_) != nullptr || ghostFileState_ != 0;
}

bool NativeGame::clearPersonalBest() {
    if (!isPersonalBestRaceActive() || !saveStore_) {
        return false;
    }
    const std::uint32_t category = effectiveTimingCategory();
    const bool enhanced = category == kEnhancedTimingCategory;
    const runtime::PersonalBestKey& key = *personalBestKey_;
    const bool cleared = enhanced ? runtime::clearEnhancedBest(*saveStore_, key)
                                  : runtime::clearGhost(*saveStore_, key);
    if (!cleared) {
        showNotice(personalBestClearFailedNotice(category));
        return false;
    }
    if (enhanced) {
        if (enhancedBestBook_) {
            enhancedBestBook_->erase(key);
        }
        liveSession_.clearEnhancedPbTarget();
        enhancedFileState_ = 0;
    } else {
        ghostLibrary_.erase(key);
        liveSession_.clearCareerPbGhost();
        ghostFileState_ = 0;
    }
    bridgeWarning_ = 0;
    showNotice(personalBestClearedNotice(category, hallChallenge_.has_value()));
    return true;
}

std::string NativeGame::personalBestMenuLabel() const {
    if (!isPersonalBestRaceActive()) {
        return {};
    }
    const bool enhanced = effectiveTimingCategory() == kEnhancedTimingCategory;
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
    if (effectiveTimingCategory() == kEnhancedTimingCategory) {
        const auto best = enhancedBestBook_ ? enhancedBestBook_->find(*personalBestKey_) : nullptr;
        return best ? runtime::formatRankedEnhancedTime(best->time) : "Not set";
    }
    const auto ghost = ghostLibrary_.find(*personalBestKey_);
    return ghost ? runtime::formatHundredths(ghost->hundredths) : "Not set";
}

NoticeLineState NativeGame::noticeLineState() const {
    const bool enhanced = effectiveTimingCategory() == kEnhancedTimingCategory;
    NoticeLineState state;
    state.finishWithoutEnhancedClock =
        careers_.pendingFinish != 0 && enhanced && !careers_.enhancedFinish.has_value();
    state.personalBestWriteFailed =
        saveStore_ &&
        (enhanced ? saveStore_->hasFailedEnhancedBestWrite() : saveStore_->hasFailedGhostWrite());
    state.noticeSeconds = noticeSeconds_;
    state.noticeText = noticeText_;
    state.bridgeWarning = bridgeWarning_ != 0;
    state.fileState = fileState(enhanced ? enhancedFileState_ : ghostFileState_);
    return state;
}

std::string NativeGame::personalBestNoticeText() const {
    return noticeLineText(noticeLineState());
}

bool NativeGame::personalBestNoticeIsWarning() const {
    return noticeLineIsWarning(noticeLineState());
}

}  // namespace tvn
