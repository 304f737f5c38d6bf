#pragma once

#include <cstdint>
#include <vector>

#include "records/enhanced/enhanced_submission.h"
#include "records/hall/attempt_identity.h"
#include "records/hall/hall_board_key.h"
#include "records/hall/hall_capture.h"
#include "records/hall/hall_of_fame.h"
#include "records/hall/hall_submission.h"
#include "records/lap/lap_completion.h"
#include "records/lap/lap_driver_record.h"

namespace tvn::runtime {

// Turns the laps of one race into Hall submissions: every completed lap is an Original lap
// submission (with its ghost when the lap was recorded) and, when its Enhanced lap time is
// rankable, an Enhanced one (with its recording when there is one); the third lap of an unbroken
// competition race also gives the race submissions. It only collects: the session takes the
// lists after every tick and hands them to the Hall stores, which decide what ranks. Every
// submission of a completion shares the completion's crossing sequence; the race kind and the
// Enhanced derivation of the run identity keep every attempt identity of a run distinct. UI
// thread only.
class HallAttemptRecorder {
public:
    // The compatibility is checked first (HallOfFame's "Missing Hall compatibility identity"),
    // then the key (hallBoardIndex); a race board key or an all-zero run identity is
    // std::invalid_argument "Invalid Hall race recording context".
    HallAttemptRecorder(const RunIdentity& runIdentity, HallBoardKey lapBoard,
                        HallCompatibility compatibility, bool competitionRace);
    // The same from what the live session's Hall capture hands over at race start.
    explicit HallAttemptRecorder(const HallCaptureContext& context);

    // One completed lap with the player's driver record (valid). A crossing sequence that cannot
    // grow is std::overflow_error "Hall crossing sequence exhausted"; the name and board failures
    // and those of the capture steps pass to the caller. A completion that breaks the order
    // (another driver slot, a skipped crossing) ends race tracking for the rest of the race.
    void onLapCompletion(LapCompletion completion, const LapDriverRecord& player);

    // The collected lists, moved out.
    std::vector<HallSubmission> takeSubmissions();
    std::vector<EnhancedSubmission> takeEnhancedSubmissions();

private:
    void addEnhancedSubmissions(const LapCompletion& completion, const std::string& name,
                                std::uint64_t sequence);

    RunIdentity runIdentity_;
    HallBoardKey lapBoard_;
    HallCompatibility compatibility_;
    bool competitionRace_ = false;
    bool consecutive_ = true;  // every completion so far continued the one before
    std::uint32_t completions_ = 0;
    std::uint64_t crossingSequence_ = 0;
    std::uint32_t driverSlot_ = 0;
    bool driverSlotSeen_ = false;
    std::vector<HallSubmission> submissions_;
    std::vector<EnhancedSubmission> enhancedSubmissions_;
};

}  // namespace tvn::runtime
