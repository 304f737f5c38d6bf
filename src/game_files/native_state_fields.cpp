/*
 * Writes the fields that several checkpoint formats share into a byte vector, and reads them back
 * through a cursor. The append functions and the CheckpointFieldReader methods mirror each other.
 * The bytes here carry no field names, so a read has to happen in the order of its write or every
 * later value is misread. The reader checks flags, rows, times and the timing method as it goes
 * and throws at the first bad value. By then the cursor has moved and earlier fields may already
 * be assigned.
 */
#include "game_files/native_state_fields.h"

#include <stdexcept>

#include "game_files/multiplayer_envelope.h"

namespace tvn::runtime {

namespace {

constexpr std::uint32_t kMaxNoticeNameBytes = 12;
// Finish times are signed in memory but stored as u64, so a stored value with this bit set would
// come back negative.
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

}  // namespace

// Has to stay the mirror of setRememberedRows, since the byte writer goes through this function
// and the reader through that one.
std::array<std::int32_t, 7> rememberedRows(const NativeMenuContinuation& continuation) {
    const auto& tracks = continuation.practiceTrackRow;
    return {continuation.mainMenuRow,
            continuation.practiceDivisionRow,
            continuation.diskMenuRow,
            tracks[0],
            tracks[1],
            tracks[2],
            tracks[3]};
}

void setRememberedRows(NativeMenuContinuation& continuation,
                       const std::array<std::int32_t, 7>& rows) {
    continuation.mainMenuRow = rows[0];
    continuation.practiceDivisionRow = rows[1];
    continuation.diskMenuRow = rows[2];
    // Rows 3 to 6 hold the track rows, so division 2 takes rows[5].
    for (std::size_t division = 0; division < 4; ++division) {
        continuation.practiceTrackRow[division] = rows[3 + division];
    }
}

void appendCheckpointFlag(std::vector<std::uint8_t>& out, bool flag) {
    appendCheckpointU32(out, flag ? 1 : 0);
}

void appendRememberedRows(std::vector<std::uint8_t>& out,
                          const NativeMenuContinuation& continuation) {
    for (const std::int32_t row : rememberedRows(continuation)) {
        // The addition happens while the row is still signed, so -1 becomes 0 and 3 becomes 4. The
        // reader takes back only stored values 0 to 4, which means rows -1 to 3.
        appendCheckpointU32(out, static_cast<std::uint32_t>(row + 1));
    }
}

void appendLoadedTrackAndPendingFinish(std::vector<std::uint8_t>& out,
                                       const NativeGameState& state) {
    appendCheckpointFlag(out, state.trackLoaded);
    appendCheckpointU32(out, state.loadedTrack);
    appendCheckpointU32(out, state.loadedLeague);
    appendCheckpointFlag(out, state.pendingFinish);
}

void appendEnhancedFinish(std::vector<std::uint8_t>& out, const EnhancedClockReading& finish) {
    appendCheckpointU32(out, kEnhancedTimingMethod);
    for (const EnhancedClockLine* line : {&finish.first, &finish.second}) {
        appendCheckpointU64(out, static_cast<std::uint64_t>(line->time));
        appendCheckpointFlag(out, line->valid);
        appendCheckpointFlag(out, line->approximate);
    }
}

void appendRecordNotices(std::vector<std::uint8_t>& out, const EnhancedRecordNotices& notices) {
    appendCheckpointU32(out, kEnhancedTimingMethod);
    for (const auto* notice : {&notices.first, &notices.second}) {
        // An absent notice consists of this flag alone; the reader skips the name and time on the
        // same condition.
        appendCheckpointFlag(out, notice->has_value());
        if (*notice) {
            appendCheckpointText(out, (*notice)->driverName);
            appendCheckpointU64(out, (*notice)->milliseconds);
        }
    }
}

template <class Unsupported>
bool CheckpointFieldReader<Unsupported>::flag() {
    const std::uint32_t value = readCheckpointU32(cursor_);
    if (value > 1) {
        throw std::runtime_error(refusals_.invalidFlag);
    }
    return value == 1;
}

template <class Unsupported>
void CheckpointFieldReader<Unsupported>::rememberedRows(NativeMenuContinuation& continuation) {
    std::array<std::int32_t, 7> rows{};
    for (std::int32_t& row : rows) {
        const std::uint32_t stored = readCheckpointU32(cursor_);
        // Tested while still unsigned, before the subtraction, so a huge stored value cannot turn
        // into a plausible negative row.
        if (stored > 4) {
            throw std::runtime_error(refusals_.invalidSelection);
        }
        row = static_cast<std::int32_t>(stored) - 1;
    }
    // The continuation is touched only after all seven rows have passed, so a refused row leaves
    // it as it was.
    setRememberedRows(continuation, rows);
}

template <class Unsupported>
void CheckpointFieldReader<Unsupported>::loadedTrackAndPendingFinish(NativeGameState& state) {
    state.trackLoaded = flag();
    state.loadedTrack = readCheckpointU32(cursor_);
    state.loadedLeague = readCheckpointU32(cursor_);
    state.pendingFinish = flag();
}

template <class Unsupported>
void CheckpointFieldReader<Unsupported>::finishCanvas(NativeGameState& state) {
    // Depends on loadedTrackAndPendingFinish having set pendingFinish from the same checkpoint.
    // Without a pending finish the cursor does not move and the canvas is left alone.
    if (state.pendingFinish) {
        state.finishCanvas.resize(kFinishCanvasPixels);
        for (std::uint32_t& pixel : state.finishCanvas) {
            pixel = readCheckpointU32(cursor_);
        }
    }
}

template <class Unsupported>
std::uint64_t CheckpointFieldReader<Unsupported>::time(const char* refusal) {
    const std::uint64_t value = readCheckpointU64(cursor_);
    if ((value & kSignBit) != 0) {
        throw std::runtime_error(refusal);
    }
    return value;
}

template <class Unsupported>
void CheckpointFieldReader<Unsupported>::timingMethod(const char* refusal) {
    if (readCheckpointU32(cursor_) != kEnhancedTimingMethod) {
        throw Unsupported(refusal);
    }
}

template <class Unsupported>
EnhancedClockReading CheckpointFieldReader<Unsupported>::enhancedFinish() {
    timingMethod(refusals_.unsupportedFinishMethod);
    EnhancedClockReading finish;
    for (EnhancedClockLine* line : {&finish.first, &finish.second}) {
        line->time = static_cast<std::int64_t>(time(refusals_.invalidFinishTime));
        line->valid = flag();
        line->approximate = flag();
    }
    return finish;
}

template <class Unsupported>
EnhancedRecordNotices CheckpointFieldReader<Unsupported>::recordNotices() {
    timingMethod(refusals_.unsupportedNoticeMethod);
    EnhancedRecordNotices notices;
    for (auto* notice : {&notices.first, &notices.second}) {
        if (!flag()) {
            continue;
        }
        // Filled as a local first, so a notice is set only once both its name and its time have
        // been accepted.
        EnhancedRecordNotice read;
        read.driverName = readCheckpointText(cursor_, kMaxNoticeNameBytes);
        read.milliseconds = time(refusals_.invalidNoticeTime);
        *notice = std::move(read);
    }
    return notices;
}

// The member bodies live in this source file, so other sources can link only against the
// instantiations named here. A format with another exception type needs its own line.
template class CheckpointFieldReader<UnsupportedNativeCheckpoint>;
template class CheckpointFieldReader<UnsupportedNativeMultiplayerCheckpoint>;

}  // namespace tvn::runtime
