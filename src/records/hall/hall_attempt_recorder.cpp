/*
 * Collects the Hall submissions of one race from its completed laps. For each completion
 * onLapCompletion draws one crossing sequence and normalises the name once, then queues the
 * Enhanced submissions, the Original lap and, after an unbroken third lap, the Original race. The
 * driver slot, the completion count and the consecutive flag live on between calls, so completions
 * must arrive in the order they were driven. The two lists grow independently until their take
 * function empties them.
 */
#include "records/hall/hall_attempt_recorder.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "records/hall/hall_identity.h"
#include "records/hall/hall_name.h"

namespace tvn::runtime {

namespace {

// These values serve both as the raceKind of a board key and as the kind that goes into an attempt
// identity.
constexpr std::uint8_t kLapKind = 0;
constexpr std::uint8_t kRaceKind = 1;
// A three-lap race ends at its fourth crossing.
constexpr std::uint8_t kRaceEndCrossing = 4;
// Compared with the count before the current completion, so 2 means that the current one is the
// third.
constexpr std::uint32_t kLapsBeforeRaceEnd = 2;

// Works on its own copy of the key, so the caller's lap board stays as it is. The lap board with
// index 22 (track 5, Super) gives the race board with index 23.
HallBoardKey raceBoardOf(HallBoardKey lapBoard) {
    lapBoard.raceKind = kRaceKind;
    return lapBoard;
}

// The ghost of a recorded lap, or none when a ghost file could not hold it: the lap then ranks
// without a ghost, as an Enhanced lap without a usable recording does, instead of a ghost that
// every commit of the store would refuse to write.
std::shared_ptr<const HallGhost> hallGhostOf(RecordedLap lap,
                                             const HallCompatibility& compatibility,
                                             const AttemptIdentity& attempt, HallBoardKey board) {
    HallGhost ghost{.compatibility = compatibility,
                    .attemptIdentity = attempt,
                    .boardKey = board,
                    .time = lap.lapTime,
                    .lapTime = lap.elapsed,
                    .start = lap.start,
                    .end = lap.end,
                    .samples = std::move(lap.samples),
                    .bridgeRecords = std::move(lap.bridgeRecords)};
    // The two catches cover what validation throws for a lap that cannot be stored. Other
    // failures, such as std::bad_alloc, pass through to the caller of onLapCompletion.
    try {
        validateHallGhost(ghost);
    } catch (const std::runtime_error&) {
        return nullptr;
    } catch (const std::invalid_argument&) {
        return nullptr;
    }
    return std::make_shared<const HallGhost>(std::move(ghost));
}

}  // namespace

HallAttemptRecorder::HallAttemptRecorder(const RunIdentity& runIdentity, HallBoardKey lapBoard,
                                         HallCompatibility compatibility, bool competitionRace)
    : runIdentity_(runIdentity),
      lapBoard_(lapBoard),
      compatibility_(compatibility),
      competitionRace_(competitionRace) {
    static_cast<void>(HallOfFame(compatibility));  // only its check of the identity
    // The index is not needed here; the call is made because it throws for a track above 7 or a
    // league or race kind above 1.
    hallBoardIndex(lapBoard);
    // A race key would pass hallBoardIndex, but lapBoard_ is used unchanged for lap entries and
    // raceBoardOf derives the race board from it, so it has to be a lap key.
    if (lapBoard.raceKind != kLapKind ||
        std::ranges::all_of(runIdentity, [](std::uint8_t byte) { return byte == 0; })) {
        throw std::invalid_argument("Invalid Hall race recording context");
    }
}

HallAttemptRecorder::HallAttemptRecorder(const HallCaptureContext& context)
    : HallAttemptRecorder(context.runIdentity, context.lapBoard,
                          HallCompatibility{context.contentId, context.rulesId},
                          context.competitionRace) {}

void HallAttemptRecorder::onLapCompletion(LapCompletion completion, const LapDriverRecord& player) {
    // Checked before the increment: a wrap to 0 would hand out sequences again that this run has
    // already used for attempt identities.
    if (crossingSequence_ == std::numeric_limits<std::uint64_t>::max()) {
        throw std::overflow_error("Hall crossing sequence exhausted");
    }
    // Incremented before use, so the first completion gets sequence 1.
    const std::uint64_t sequence = ++crossingSequence_;
    // The whole name field is passed with its size, so no terminating zero is needed.
    const std::string name = normaliseHallName(
        std::string_view(reinterpret_cast<const char*>(player.name.data()), player.name.size()));

    // Reads the completion while it is still whole; the Original part below moves the recorded lap
    // out of it.
    addEnhancedSubmissions(completion, name, sequence);

    const AttemptIdentity lapAttempt = hallAttemptIdentity(runIdentity_, sequence, kLapKind);
    std::shared_ptr<const HallGhost> ghost;
    // A lap without a recording keeps the null ghost and is still submitted.
    if (completion.lap) {
        ghost = hallGhostOf(std::move(*completion.lap), compatibility_, lapAttempt, lapBoard_);
    }
    submissions_.push_back(hallSubmissionFromCapture(HallEntry{.attemptIdentity = lapAttempt,
                                                               .boardKey = lapBoard_,
                                                               .displayName = name,
                                                               .time = completion.lapTime},
                                                     std::move(ghost)));

    // The first completion fixes the driver slot that the later ones are compared with.
    if (!driverSlotSeen_) {
        driverSlot_ = player.driverSlot;
        driverSlotSeen_ = true;
    }
    // Completions 1, 2 and 3 must come with crossing counts 2, 3 and 4. If the second came with 4,
    // the test would be 4 == 1 + 2, which is false, and the flag then stays false because it is
    // also an operand here.
    consecutive_ = consecutive_ && player.driverSlot == driverSlot_ &&
                   completion.crossingCount == completions_ + 2;
    const std::uint32_t lapsBefore = completions_++;
    // The race time is the driver's own raceTotal and not a sum of the queued laps, so it is used
    // only when all three laps were seen in order.
    if (competitionRace_ && consecutive_ && lapsBefore == kLapsBeforeRaceEnd &&
        completion.crossingCount == kRaceEndCrossing) {
        submissions_.push_back(hallSubmissionFromCapture(
            HallEntry{.attemptIdentity = hallAttemptIdentity(runIdentity_, sequence, kRaceKind),
                      .boardKey = raceBoardOf(lapBoard_),
                      .displayName = name,
                      .time = player.raceTotal},
            nullptr));
    }
}

void HallAttemptRecorder::addEnhancedSubmissions(const LapCompletion& completion,
                                                 const std::string& name, std::uint64_t sequence) {
    if (!completion.enhanced) {
        return;
    }
    const EnhancedLapTimes& times = *completion.enhanced;
    const EnhancedCompatibility compatibility{compatibility_.contentId, compatibility_.rulesId,
                                              kEnhancedTimingMethod};
    if (isRankable(times.lap)) {
        const AttemptIdentity attempt =
            enhancedAttemptIdentity(runIdentity_, sequence, kLapKind, kEnhancedTimingMethod);
        std::shared_ptr<const EnhancedHallGhost> ghost;
        // The recording is copied into the ghost, as the completion is const here; without one the
        // entry is submitted with a null ghost.
        if (completion.recording) {
            ghost = std::make_shared<const EnhancedHallGhost>(
                EnhancedHallGhost{compatibility, attempt, lapBoard_, *completion.recording});
        }
        enhancedSubmissions_.push_back(
            enhancedSubmissionFromCapture(EnhancedHallEntry{.attemptIdentity = attempt,
                                                            .boardKey = lapBoard_,
                                                            .displayName = name,
                                                            .time = times.lap},
                                          std::move(ghost)));
    }
    // Independent of the lap above: a race can be queued although its last lap was not rankable.
    // It relies on raceValid and not on consecutive_, which onLapCompletion updates only after
    // this call.
    if (competitionRace_ && times.raceValid && isRankable(times.race)) {
        enhancedSubmissions_.push_back(enhancedSubmissionFromCapture(
            EnhancedHallEntry{.attemptIdentity = enhancedAttemptIdentity(
                                  runIdentity_, sequence, kRaceKind, kEnhancedTimingMethod),
                              .boardKey = raceBoardOf(lapBoard_),
                              .displayName = name,
                              .time = times.race},
            nullptr));
    }
}

// Leaves an empty list behind but does not touch the sequence or the race tracking, so taking the
// list in the middle of a race does not break the race submission.
std::vector<HallSubmission> HallAttemptRecorder::takeSubmissions() {
    return std::exchange(submissions_, {});
}

std::vector<EnhancedSubmission> HallAttemptRecorder::takeEnhancedSubmissions() {
    return std::exchange(enhancedSubmissions_, {});
}

}  // namespace tvn::runtime
