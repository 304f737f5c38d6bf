#include "records/hall/enhanced_hall_ghost_file.h"

#include <algorithm>
#include <stdexcept>

#include "records/enhanced/enhanced_record_forms.h"

namespace tvn::runtime {

namespace {

bool allZero(const AttemptIdentity& attempt) {
    return std::ranges::all_of(attempt, [](std::uint8_t byte) { return byte == 0; });
}

[[noreturn]] void invalidFormat() {
    throw std::runtime_error(kInvalidEnhancedFormat);
}

}  // namespace

std::vector<std::uint8_t> writeEnhancedHallGhost(const EnhancedHallGhost& ghost) {
    ghost.compatibility.validate();
    if (ghost.boardKey.raceKind != 0) {
        invalidFormat();
    }
    const std::uint32_t boardIndex = hallBoardIndex(ghost.boardKey);
    if (allZero(ghost.attemptIdentity)) {
        invalidFormat();
    }
    validateEnhancedRecording(ghost.recording, ghost.boardKey.track);
    std::vector<std::uint8_t> bytes;
    beginEnhancedFile(bytes, kEnhancedHallGhostMagic);
    writeEnhancedCompatibility(bytes, ghost.compatibility);
    appendCheckpointBytes(bytes, ghost.attemptIdentity);
    appendCheckpointU32(bytes, boardIndex);
    writeEnhancedRecording(bytes, ghost.recording);
    finishEnhancedFile(bytes, kMaxEnhancedHallGhostFileSize);
    return bytes;
}

EnhancedHallGhost readEnhancedHallGhost(std::span<const std::uint8_t> bytes) {
    CheckpointCursor cursor(bytes);
    checkEnhancedEnvelope(cursor, kEnhancedHallGhostMagic, kMaxEnhancedHallGhostFileSize);
    EnhancedHallGhost ghost;
    ghost.compatibility = readEnhancedCompatibility(cursor);
    std::ranges::copy(cursor.take(ghost.attemptIdentity.size()), ghost.attemptIdentity.begin());
    ghost.boardKey = hallBoardKeyFromIndex(readCheckpointU32(cursor));
    ghost.recording = readEnhancedRecording(cursor);
    expectEnhancedBodyEnd(cursor);
    if (ghost.boardKey.raceKind != 0 || allZero(ghost.attemptIdentity)) {
        invalidFormat();
    }
    validateEnhancedRecording(ghost.recording, ghost.boardKey.track);
    return ghost;
}

}  // namespace tvn::runtime
