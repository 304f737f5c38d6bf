#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game_files/native_checkpoint.h"
#include "records/enhanced/enhanced_compatibility.h"
#include "storage/checkpoint_fields.h"

// What the career and the multiplayer checkpoints write alike, and the one reader of it. The two
// formats differ in the messages and exception classes of their refusals, which each hands the
// reader.
namespace tvn::runtime {

// The seven remembered rows in stored order: the main menu, the Practice division menu, the
// disk menu, then the Practice track rows of divisions 0..3.
std::array<std::int32_t, 7> rememberedRows(const NativeMenuContinuation& continuation);
void setRememberedRows(NativeMenuContinuation& continuation,
                       const std::array<std::int32_t, 7>& rows);

void appendCheckpointFlag(std::vector<std::uint8_t>& out, bool flag);
// Each row as row + 1, so that none (-1) is stored as 0.
void appendRememberedRows(std::vector<std::uint8_t>& out,
                          const NativeMenuContinuation& continuation);
// trackLoaded, loadedTrack, loadedLeague and pendingFinish, in that order.
void appendLoadedTrackAndPendingFinish(std::vector<std::uint8_t>& out,
                                       const NativeGameState& state);
// The Enhanced timing method, then per line: time u64, valid u32, approximate u32. The caller has
// refused negative times.
void appendEnhancedFinish(std::vector<std::uint8_t>& out, const EnhancedClockReading& finish);
// The timing method, then per notice: present u32 and, when present, name text and time u64.
void appendRecordNotices(std::vector<std::uint8_t>& out, const EnhancedRecordNotices& notices);

// The messages of one format's refusals while reading the fields above. Each is a
// std::runtime_error but the timing methods', which are the format's Unsupported exception.
struct CheckpointFieldRefusals {
    const char* invalidFlag;        // a flag other than 0 or 1
    const char* invalidSelection;   // a stored row above 4
    const char* invalidFinishTime;  // an Enhanced finish time with its sign bit set
    const char* invalidNoticeTime;  // a record notice time with its sign bit set
    const char* unsupportedFinishMethod;
    const char* unsupportedNoticeMethod;
};

// Reads what the writers above append, refusing as `refusals` says; `Unsupported` is the
// format's exception for another timing method (built for UnsupportedNativeCheckpoint and
// UnsupportedNativeMultiplayerCheckpoint).
template <class Unsupported>
class CheckpointFieldReader {
public:
    CheckpointFieldReader(CheckpointCursor& cursor, const CheckpointFieldRefusals& refusals)
        : cursor_(cursor), refusals_(refusals) {}

    bool flag();
    void rememberedRows(NativeMenuContinuation& continuation);
    // trackLoaded, loadedTrack, loadedLeague and pendingFinish, in that order.
    void loadedTrackAndPendingFinish(NativeGameState& state);
    // The finish canvas's pixels, present only with a pending finish.
    void finishCanvas(NativeGameState& state);
    EnhancedClockReading enhancedFinish();
    EnhancedRecordNotices recordNotices();

private:
    std::uint64_t time(const char* refusal);
    void timingMethod(const char* refusal);

    CheckpointCursor& cursor_;
    const CheckpointFieldRefusals& refusals_;
};

}  // namespace tvn::runtime
