// Personal bests over the session: the in-game menu's best row, clearing a best, and the notice
// line.
#include <utility>

#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_session/native_game_state.h"
#include "records/hall/hall_bcd_time.h"
#include "session/personal_best_notices.h"

namespace tvn {

void NativeGame::State::showNotice(SessionNotice notice) {
    notices_.show(std::move(notice));
}

// Gate for the best row and for clearing: one local player with an open career, in a race outside
// a competition, with nothing covering it. Label and value are empty whenever this is false, so
// they appear and vanish together.
bool NativeGame::State::isPersonalBestRaceActive() const {
    return personalBestKey() && careers_.careerOpen && additionalLocalPlayers() == 0 &&
           menuController_ && !menuController_->competition() && careers_.pendingFinish == 0 &&
           !overlayPageOpen() && !isOpeningActive() && interstitial_ == Interstitial::None &&
           menuController_->phase() == NativeMenuPhase::Race;
}

bool NativeGame::State::hasClearablePersonalBest() const {
    return isPersonalBestRaceActive() &&
           personalBests_.hasClearable(effectiveTimingCategory() == TimingCategory::Enhanced,
                                       ghostLibrary_, enhancedBestBook_.get());
}

// The stored best goes first and the live race's target only after that has worked. On failure the
// target stays and a notice says so; outside such a race, or without a save store, it returns
// false with no notice.
bool NativeGame::State::clearPersonalBest() {
    if (!isPersonalBestRaceActive() || !saveStore_) {
        return false;
    }
    const std::uint32_t category = liveTimingCategory();
    const bool enhanced = category == kEnhancedTimingCategory;
    if (!personalBests_.clear(enhanced, records_.stores())) {
        showNotice(personalBestClearFailedNotice(category));
        return false;
    }
    // Only the cleared category's target leaves the race; the other category's best is still
    // stored.
    if (enhanced) {
        liveSession_.clearEnhancedPbTarget();
    } else {
        liveSession_.clearCareerPbGhost();
    }
    // noticeLineState passes this flag on with the text, so an earlier warning is dropped before
    // the new notice is shown.
    notices_.bridgeWarning = false;
    showNotice(personalBestClearedNotice(category, hallChallenge_.has_value()));
    return true;
}

std::string NativeGame::State::personalBestMenuLabel() const {
    if (!isPersonalBestRaceActive()) {
        return {};
    }
    const bool enhanced = effectiveTimingCategory() == TimingCategory::Enhanced;
    // A Hall challenge names its rival in place of the career best, the enhanced rival before the
    // original one. A challenge that holds neither falls through to the career label.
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

std::string NativeGame::State::personalBestMenuValue() const {
    if (!isPersonalBestRaceActive()) {
        return {};
    }
    return personalBests_.menuValue(effectiveTimingCategory() == TimingCategory::Enhanced,
                                    ghostLibrary_, enhancedBestBook_.get());
}

// Text and warning flag are both worked out from this one snapshot, so the same conditions decide
// the wording and whether it counts as a warning.
NoticeLineState NativeGame::State::noticeLineState() const {
    const bool enhanced = effectiveTimingCategory() == TimingCategory::Enhanced;
    NoticeLineState state;
    // True for a restored finish in the Enhanced category whose checkpoint brought no enhanced
    // clock reading.
    state.finishWithoutEnhancedClock =
        careers_.pendingFinish != 0 && enhanced && !careers_.enhancedFinish.has_value();
    // Only failed writes of the current category count: a failed ghost write isn't reported here
    // while Enhanced is in effect. Without a save store this is false.
    state.personalBestWriteFailed =
        saveStore_ &&
        (enhanced ? saveStore_->hasFailedEnhancedBestWrite() : saveStore_->hasFailedGhostWrite());
    state.noticeSeconds = notices_.seconds;
    state.noticeText = notices_.text;
    state.bridgeWarning = notices_.bridgeWarning;
    state.fileState = personalBests_.fileState(enhanced);
    return state;
}

std::string NativeGame::State::personalBestNoticeText() const {
    return noticeLineText(noticeLineState());
}

bool NativeGame::State::personalBestNoticeIsWarning() const {
    return noticeLineIsWarning(noticeLineState());
}

}  // namespace tvn
