/*
 * Turns the Hall's best times into thresholds for the race in progress and notes the times that
 * beat them. startEnhancedTrackRecords has to run at race start, since it empties the context and
 * fills the thresholds that noteEnhancedTrackRecord then reads and lowers with each accepted
 * submission. Both compare times in whole milliseconds.
 */
#include "game_session/enhanced_track_records.h"

namespace tvn {
namespace {

constexpr std::uint8_t kLapBoard = 0;
constexpr std::uint8_t kRaceBoard = 1;

const runtime::EnhancedHallEntry* bestOf(const runtime::EnhancedHallOfFame& table,
                                         std::uint32_t track, bool superLeague,
                                         std::uint8_t raceKind) {
    // The front entry counts as the best, so this relies on boards being sorted fastest first. The
    // pointer refers into `table` and is only good while that board is unchanged.
    const auto& board = table.board(
        runtime::HallBoardKey{track, static_cast<std::uint8_t>(superLeague ? 1 : 0), raceKind});
    return board.empty() ? nullptr : &board.front();
}

// A rankable time is never negative.
std::uint64_t wholeMilliseconds(const runtime::RankedEnhancedTime& time) {
    // A negative value would wrap to a huge unsigned one, so noteEnhancedTrackRecord tests
    // isRankable before it converts.
    return static_cast<std::uint64_t>(runtime::rankedEnhancedMilliseconds(time));
}

}  // namespace

EnhancedRaceTargets startEnhancedTrackRecords(EnhancedRecordsContext& context,
                                              const runtime::EnhancedBest* personalBest,
                                              const runtime::EnhancedHallOfFame* table,
                                              std::uint32_t track, bool superLeague) {
    context = EnhancedRecordsContext{};
    EnhancedRaceTargets targets;
    if (personalBest != nullptr) {
        targets.lap = personalBest->time;
    }
    if (table == nullptr) {
        return targets;
    }
    context.present = true;
    if (const auto* lap = bestOf(*table, track, superLeague, kLapBoard)) {
        const std::uint64_t milliseconds = wholeMilliseconds(lap->time);
        context.hallBestLap = milliseconds;
        // With a personal best of 61234 ms, a Hall lap of 61233 ms takes over the target and one
        // of 61234 ms does not.
        if (!targets.lap || milliseconds < wholeMilliseconds(*targets.lap)) {
            targets.lap = lap->time;
        }
    }
    if (const auto* race = bestOf(*table, track, superLeague, kRaceBoard)) {
        context.hallBestRace = wholeMilliseconds(race->time);
        targets.race = race->time;
    }
    return targets;
}

void noteEnhancedTrackRecord(EnhancedRecordsContext& context,
                             const runtime::EnhancedSubmission& submission) {
    const runtime::RankedEnhancedTime& time = submission.entry.time;
    if (!context.present || !runtime::isRankable(time)) {
        return;
    }
    const std::uint64_t milliseconds = wholeMilliseconds(time);
    const bool race = submission.entry.boardKey.raceKind == kRaceBoard;
    std::optional<std::uint64_t>& threshold = race ? context.hallBestRace : context.hallBestLap;
    // From a threshold of 60000, a time of 59900 is noted and becomes the threshold, so a later
    // 59950 is dropped.
    if (threshold && milliseconds >= *threshold) {
        return;
    }
    threshold = milliseconds;
    (race ? context.bestRace : context.bestLap) =
        runtime::EnhancedRecordNotice{submission.entry.displayName, milliseconds};
}

}  // namespace tvn
