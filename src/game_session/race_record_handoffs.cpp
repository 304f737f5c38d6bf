/*
 * Carries records between the live race and the stores. At a race start the saved Enhanced best is
 * loaded into the book, recording starts on that book, and the Hall targets are worked out with
 * the held best. After each tick, new personal bests are saved through the tracker and captured
 * laps are submitted to the Hall stores. The tracker's key must be named before startRace, or the
 * Enhanced best takes no part.
 */
#include "game_session/race_record_handoffs.h"

#include <exception>
#include <utility>

#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "records/hall/hall_identity.h"
#include "session/personal_best_notices.h"

namespace tvn {

void RaceRecordHandoffs::startRace(const ChipRamImage& image, TimingCategory timing) {
    // This must come first: the Hall targets look up the held best in the book, which this call
    // may just have filled from the file.
    loadEnhancedPersonalBest(timing);
    loadEnhancedHallTargets(image);
}

void RaceRecordHandoffs::startHallCapture(bool competition) {
    s_.live.startHallCapture(
        runtime::newHallRunIdentity(), competition,
        [this](const runtime::HallCaptureContext& context) -> runtime::HallCaptureSink {
            auto recorder = std::make_shared<runtime::HallAttemptRecorder>(context);
            // The recorder has two owners. The sink holds its own reference, so a lap completed
            // after hallCapture_ has been replaced still finds a live recorder, while afterTick
            // empties the one named here.
            hallCapture_ = recorder;
            return [recorder](runtime::LapCompletion completion,
                              const runtime::LapDriverRecord& player) {
                recorder->onLapCompletion(std::move(completion), player);
            };
        });
}

void RaceRecordHandoffs::afterTick(TimingCategory timing) {
    updateOriginalPersonalBest(timing);
    updateEnhancedPersonalBest(timing);
    submitHallCaptures();
}

PersonalBestStores RaceRecordHandoffs::stores() {
    // The pointers are borrowed from owners that can be filled or emptied between races, so the
    // set is built afresh for each use and should not be kept.
    return PersonalBestStores{s_.saveStore.get(), s_.ghostLibrary, s_.enhancedBestBook.get()};
}

void RaceRecordHandoffs::updateOriginalPersonalBest(TimingCategory timing) {
    if (const auto counters = s_.live.lapRecorderContext()) {
        for (SessionNotice& notice : s_.personalBests.takeOriginalBest(
                 *counters, stores(), timing == TimingCategory::Original)) {
            s_.notices.show(std::move(notice));
        }
    }
}

void RaceRecordHandoffs::updateEnhancedPersonalBest(TimingCategory timing) {
    if (const auto counters = s_.live.lapRecorderContext()) {
        if (auto notice = s_.personalBests.takeEnhancedBest(*counters, stores(),
                                                            timing == TimingCategory::Enhanced)) {
            s_.notices.show(std::move(*notice));
        }
    }
}

// A store whose pending submissions reached their bound takes no more for now: the submission
// is dropped with a notice, and the race and the store go on.
void RaceRecordHandoffs::submitHallCaptures() {
    if (!s_.hallStore || !hallCapture_) {
        return;
    }
    bool dropped = false;
    for (runtime::HallSubmission& submission : hallCapture_->takeSubmissions()) {
        // The |= runs submit for each submission even after one was dropped; a short-circuiting ||
        // would skip the rest.
        dropped |= s_.hallStore->submit(std::move(submission)) ==
                   runtime::HallSubmitResult::PendingBoundReached;
    }
    for (runtime::EnhancedSubmission& submission : hallCapture_->takeEnhancedSubmissions()) {
        // Noted before the move below gives the submission away, and whether or not a store is
        // there to take it.
        noteEnhancedTrackRecord(s_.enhancedRecords, submission);
        if (s_.enhancedHallStore) {
            dropped |= s_.enhancedHallStore->submit(std::move(submission)) ==
                       runtime::HallSubmitResult::PendingBoundReached;
        }
    }
    // One notice covers the tick, however many submissions were dropped.
    if (dropped) {
        s_.notices.show(hallSubmissionDroppedNotice());
    }
}

void RaceRecordHandoffs::loadEnhancedPersonalBest(TimingCategory timing) {
    if (auto notice =
            s_.personalBests.loadEnhancedBest(stores(), timing == TimingCategory::Enhanced)) {
        s_.notices.show(std::move(*notice));
    }
    const std::optional<runtime::PersonalBestKey>& key = s_.personalBests.key();
    if (!key || !s_.enhancedBestBook) {
        return;
    }
    // Stays null unless a Hall challenge with an Enhanced part is being raced, and is handed on as
    // null.
    std::shared_ptr<const runtime::PinnedEnhancedTarget> rival;
    if (s_.hallChallenge && s_.hallChallenge->enhanced) {
        rival = s_.hallChallenge->enhanced->ghost;
    }
    s_.live.startEnhancedRecording(*s_.enhancedBestBook, *key, rival);
}

void RaceRecordHandoffs::loadEnhancedHallTargets(const ChipRamImage& image) {
    const runtime::EnhancedBest* best = nullptr;
    // Shares ownership of the held best, so the raw pointer in best stays valid until the targets
    // are worked out. The table below is kept the same way.
    std::shared_ptr<const runtime::EnhancedBest> held;
    const std::optional<runtime::PersonalBestKey>& key = s_.personalBests.key();
    if (key && s_.enhancedBestBook) {
        held = s_.enhancedBestBook->find(*key);
        best = held.get();
    }
    std::shared_ptr<const runtime::EnhancedHallOfFame> table;
    if (s_.enhancedHallStore) {
        try {
            table = s_.enhancedHallStore->readTable().table;
        } catch (const std::exception&) {
            // The race runs without Hall targets and without track records.
        }
    }
    // Both best and the table may be null here: without a key or a book there is no best, and
    // without a readable store there is no table.
    const EnhancedRaceTargets targets = startEnhancedTrackRecords(
        s_.enhancedRecords, best, table.get(), image.readByte(track_address::kTrackId),
        image.readByte(season_address::kLeague) != 0);
    s_.live.setEnhancedTargets(targets.lap, targets.race);
}

}  // namespace tvn
