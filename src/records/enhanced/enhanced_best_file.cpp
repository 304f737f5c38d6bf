/*
 * Turns an Enhanced best into file bytes and back. The format has no field tags, so the writer and
 * the reader must keep the same order: compatibility, owner, track, league, time, recording flag,
 * recording. The best is validated before the first byte is written and again after the last is
 * read, so values that decode one by one but contradict each other are still refused.
 */
#include "records/enhanced/enhanced_best_file.h"

#include <stdexcept>

#include "records/enhanced/enhanced_record_forms.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {

namespace {

constexpr std::uint32_t kMaxOwnerBytes = 32;

// Refuses anything above 1 before the value is used. A stored league of 256 would otherwise narrow
// to 0 in the byte cast and pass as a normal one.
std::uint32_t readFlag(CheckpointCursor& cursor) {
    const std::uint32_t value = readCheckpointU32(cursor);
    if (value > 1) {
        throw std::runtime_error(kInvalidEnhancedFormat);
    }
    return value;
}

}  // namespace

std::vector<std::uint8_t> writeEnhancedBest(const EnhancedBest& best) {
    validateEnhancedBest(best);
    std::vector<std::uint8_t> bytes;
    beginEnhancedFile(bytes, kEnhancedBestMagic);
    writeEnhancedCompatibility(bytes, best.compatibility);
    appendCheckpointText(bytes, best.key.owner);
    appendCheckpointU32(bytes, best.key.track);
    appendCheckpointU32(bytes, best.key.league);
    writeRankedEnhancedTime(bytes, best.time);
    appendCheckpointU32(bytes, best.recording ? 1 : 0);
    if (best.recording) {
        writeEnhancedRecording(bytes, *best.recording);
    }
    finishEnhancedFile(bytes, kMaxEnhancedBestFileSize);
    return bytes;
}

EnhancedBest readEnhancedBest(std::span<const std::uint8_t> bytes) {
    CheckpointCursor cursor(bytes);
    checkEnhancedEnvelope(cursor, kEnhancedBestMagic, kMaxEnhancedBestFileSize);
    EnhancedBest best;
    best.compatibility = readEnhancedCompatibility(cursor);
    best.key.owner = readCheckpointText(cursor, kMaxOwnerBytes);
    best.key.track = readCheckpointU32(cursor);
    best.key.league = static_cast<std::uint8_t>(readFlag(cursor));
    best.time = readRankedEnhancedTime(cursor);
    if (readFlag(cursor) == 1) {
        best.recording = std::make_shared<const EnhancedRecording>(readEnhancedRecording(cursor));
    }
    // Catches bytes left over after the last field, for example a recording that follows a flag of
    // 0.
    expectEnhancedBodyEnd(cursor);
    validateEnhancedBest(best);
    return best;
}

EnhancedBest readEnhancedBestFor(std::span<const std::uint8_t> bytes, const PersonalBestKey& key,
                                 const EnhancedCompatibility& expected) {
    EnhancedBest best = readEnhancedBest(bytes);
    // Compatibility is compared before the key, so when both differ the caller gets the message
    // about content, rules or timing.
    if (best.compatibility != expected) {
        throw UnsupportedEnhancedRecords(
            "Enhanced record belongs to different content, rules or timing");
    }
    if (best.key != key) {
        throw UnsupportedEnhancedRecords(
            "Enhanced PB belongs to a different career, track or league");
    }
    return best;
}

}  // namespace tvn::runtime
