#include "game_files/native_state_fields.h"

#include "storage/checkpoint_fields.h"

namespace tvn::runtime {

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
        appendCheckpointU32(out, static_cast<std::uint32_t>(row + 1));
    }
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
        appendCheckpointFlag(out, notice->has_value());
        if (*notice) {
            appendCheckpointText(out, (*notice)->driverName);
            appendCheckpointU64(out, (*notice)->milliseconds);
        }
    }
}

}  // namespace tvn::runtime
