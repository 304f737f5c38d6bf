/*
 * Decides which personal bests of the race being driven reach the save store and which notices
 * each change raises. startRace clears the key and the totals, and countFor then names the key;
 * the take methods compare the lap recorder's running totals with those last seen and act only on
 * a difference. The file states kept from the race start decide whether a new best may be written.
 * loadEnhancedBest needs the key set first, since without one it returns before reading.
 */
#include "game_session/personal_best_tracker.h"

#include <utility>

#include "game_files/personal_best_files.h"
#include "records/enhanced/enhanced_best_file.h"
#include "records/enhanced/ranked_enhanced_time.h"
#include "records/hall/hall_bcd_time.h"

namespace tvn {

namespace {

using State = runtime::SavedGameFileState;

// A file of a newer version is never overwritten: a best beating it lives for the session only.
bool keepsOnlyForSession(State state) {
    return state == State::Unsupported;
}

}  // namespace

// With the totals at zero, the first non-zero count a recorder reports is news. The two file
// states keep their old values, but until a key is named only fileState looks at them.
void PersonalBestTracker::startRace() {
    key_.reset();
    originalBests_ = 0;
    limitHits_ = 0;
    enhancedBests_ = 0;
}

void PersonalBestTracker::countFor(const runtime::PersonalBestKey& key, State ghostFile) {
    key_ = key;
    ghostFile_ = ghostFile;
}

std::vector<SessionNotice> PersonalBestTracker::takeOriginalBest(
    const runtime::LapRecorderCounters& counters, const PersonalBestStores& stores,
    bool originalTiming) {
    std::vector<SessionNotice> notices;
    if (!key_ || stores.saveStore == nullptr) {
        return notices;
    }
    // The total is taken over whole, so a jump from 1 to 3 between two calls raises one notice,
    // not two.
    if (counters.recordingLimitHits != limitHits_) {
        limitHits_ = counters.recordingLimitHits;
        notices.push_back(lapRecordingLimitNotice());
    }
    if (counters.originalBestsStored == originalBests_) {
        return notices;
    }
    // Taken over before the lookup and the save, so one stored best is handled once and not tried
    // again on every later tick.
    originalBests_ = counters.originalBestsStored;
    const auto ghost = stores.ghosts.find(*key_);
    if (!ghost) {
        return notices;
    }
    const bool sessionOnly = keepsOnlyForSession(ghostFile_);
    if (!sessionOnly) {
        runtime::saveGhost(*stores.saveStore, *ghost);
    }
    // The ghost is saved whichever category is in force; only the notice depends on it.
    if (originalTiming) {
        notices.push_back(newOriginalBestNotice(ghost->hundredths, sessionOnly));
    }
    return notices;
}

std::optional<SessionNotice> PersonalBestTracker::takeEnhancedBest(
    const runtime::LapRecorderCounters& counters, const PersonalBestStores& stores,
    bool enhancedTiming) {
    // Unlike in takeOriginalBest, a missing save store does not end the call: the total still
    // advances and the notice can still be raised.
    if (!key_ || stores.enhancedBook == nullptr || counters.enhancedBestsStored == enhancedBests_) {
        return std::nullopt;
    }
    enhancedBests_ = counters.enhancedBestsStored;
    const auto best = stores.enhancedBook->find(*key_);
    if (!best) {
        return std::nullopt;
    }
    const bool sessionOnly = keepsOnlyForSession(enhancedFile_);
    if (stores.saveStore != nullptr && !sessionOnly) {
        runtime::saveEnhancedBest(*stores.saveStore, *best);
    }
    if (enhancedTiming) {
        return newEnhancedBestNotice(best->time, sessionOnly);
    }
    return std::nullopt;
}

std::optional<SessionNotice> PersonalBestTracker::loadEnhancedBest(const PersonalBestStores& stores,
                                                                   bool enhancedTiming) {
    // Reset ahead of the early return, so a race without a key or a store does not inherit the
    // count and file state of the race before it.
    enhancedBests_ = 0;
    enhancedFile_ = State::Missing;
    if (!key_ || stores.enhancedBook == nullptr || stores.saveStore == nullptr) {
        return std::nullopt;
    }
    const runtime::PersonalBestKey& key = *key_;
    runtime::EnhancedBestBook& book = *stores.enhancedBook;
    const runtime::EnhancedCompatibility& compatibility = book.compatibility();
    std::optional<SessionNotice> notice;
    std::optional<std::int64_t> stored;
    const runtime::SavedGameRead read =
        runtime::loadEnhancedBest(*stores.saveStore, key, compatibility);
    enhancedFile_ = read.state;
    if (read.state == State::Valid || read.state == State::Recovered) {
        runtime::EnhancedBest best = runtime::readEnhancedBestFor(read.payload, key, compatibility);
        // The time is noted before the best is moved into the book, because the comparison below
        // needs what the file held, not what the book holds afterwards.
        stored = runtime::rankedEnhancedMilliseconds(best.time);
        book.offer(std::move(best));
    } else if ((read.state == State::Damaged || read.state == State::Unsupported) &&
               enhancedTiming) {
        notice = savedEnhancedBestUnavailableNotice();
    }
    // A faster best of this session, or a repair of a recovered file.
    if (const auto held = book.find(key);
        held && read.state != State::Unsupported &&
        (read.state != State::Valid || !stored ||
         runtime::rankedEnhancedMilliseconds(held->time) < *stored)) {
        // With 61000 ms stored in a valid file, a held best of 60500 is written and one of 61000
        // is not. After any other state except Unsupported, the held best is written whatever its
        // time.
        runtime::saveEnhancedBest(*stores.saveStore, *held);
    }
    return notice;
}

bool PersonalBestTracker::hasClearable(bool enhanced, const runtime::GhostLibrary& ghosts,
                                       const runtime::EnhancedBestBook* enhancedBook) const {
    if (!key_) {
        return false;
    }
    if (enhanced) {
        // A file that is present counts even when no best could be read from it, so a damaged or
        // unsupported one can still be cleared.
        return (enhancedBook != nullptr && enhancedBook->find(*key_)) ||
               enhancedFile_ != State::Missing;
    }
    return ghosts.find(*key_) != nullptr || ghostFile_ != State::Missing;
}

bool PersonalBestTracker::clear(bool enhanced, const PersonalBestStores& stores) {
    if (!key_ || stores.saveStore == nullptr) {
        return false;
    }
    const runtime::PersonalBestKey& key = *key_;
    // The file goes first: if it cannot be cleared, the held best and the file state stay as they
    // were and still match it.
    const bool cleared = enhanced ? runtime::clearEnhancedBest(*stores.saveStore, key)
                                  : runtime::clearGhost(*stores.saveStore, key);
    if (!cleared) {
        return false;
    }
    if (enhanced) {
        if (stores.enhancedBook != nullptr) {
            stores.enhancedBook->erase(key);
        }
        // Missing also lifts the session-only rule, so after an unsupported file is cleared the
        // next new best of this race is written again.
        enhancedFile_ = State::Missing;
    } else {
        stores.ghosts.erase(key);
        ghostFile_ = State::Missing;
    }
    return true;
}

std::string PersonalBestTracker::menuValue(bool enhanced, const runtime::GhostLibrary& ghosts,
                                           const runtime::EnhancedBestBook* enhancedBook) const {
    if (!key_) {
        // Empty means that no best counts for this race, which differs from "Not set", where one
        // counts but none is held.
        return {};
    }
    if (enhanced) {
        const auto best = enhancedBook != nullptr ? enhancedBook->find(*key_) : nullptr;
        return best ? runtime::formatRankedEnhancedTime(best->time) : "Not set";
    }
    const auto ghost = ghosts.find(*key_);
    return ghost ? runtime::formatHundredths(ghost->hundredths) : "Not set";
}

}  // namespace tvn
