/*
 * Encodes and decodes the pieces the Enhanced files are built from: the frame, the identity,
 * ranked times, timing snapshots and whole recordings. A writer calls beginEnhancedFile, appends
 * its body and ends with finishEnhancedFile; a reader calls checkEnhancedEnvelope, reads the body
 * in the same field order and ends with expectEnhancedBodyEnd. Each reader moves the shared cursor
 * on, so a field added or reordered on one side must change on the other as well.
 */
#include "records/enhanced/enhanced_record_forms.h"

#include <stdexcept>

#include "common/fnv1a64.h"
#include "records/ghost/ghost_record_forms.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {

namespace {

constexpr std::uint32_t kVersion = 1;
// Magic 4, version 4, checksum 8, and 8 bytes of body.
constexpr std::size_t kSmallestFile = 24;  // the frame and one body field at least
constexpr std::size_t kChecksumBytes = 8;

[[noreturn]] void invalidFormat() {
    throw std::runtime_error(kInvalidEnhancedFormat);
}

// Signed values travel as their 64-bit pattern, so a negative one survives the round trip and it
// is left to later validation to refuse it.
std::int64_t readSigned(CheckpointCursor& cursor) {
    return static_cast<std::int64_t>(readCheckpointU64(cursor));
}

void appendSigned(std::vector<std::uint8_t>& out, std::int64_t value) {
    appendCheckpointU64(out, static_cast<std::uint64_t>(value));
}

}  // namespace

void checkEnhancedEnvelope(CheckpointCursor& cursor, std::uint32_t magic, std::size_t largest) {
    const std::span<const std::uint8_t> bytes = cursor.bytes();
    // The size test comes first, so the magic, the version and the checksum position are read from
    // a file known to hold them.
    if (bytes.size() < kSmallestFile || bytes.size() > largest ||
        readCheckpointU32(cursor) != magic) {
        invalidFormat();
    }
    // Tested ahead of the checksum, so a file of another version is reported as unsupported and
    // not as damaged, whatever its last 8 bytes hold.
    if (readCheckpointU32(cursor) != kVersion) {
        throw UnsupportedEnhancedRecords("Unsupported Enhanced record format");
    }
    const std::size_t checked = bytes.size() - kChecksumBytes;
    // A second cursor reads the checksum, which leaves the caller's cursor at the body. In a
    // 24-byte file the hash covers bytes 0 to 15 and the stored value is bytes 16 to 23.
    CheckpointCursor checksum(bytes.subspan(checked));
    if (fnv1a64(bytes.first(checked)) != readCheckpointU64(checksum)) {
        invalidFormat();
    }
}

// The checksum is still unread in the caller's cursor, so exactly its 8 bytes must remain.
void expectEnhancedBodyEnd(const CheckpointCursor& cursor) {
    if (cursor.remaining() != kChecksumBytes) {
        invalidFormat();
    }
}

// `out` must be empty here, since finishEnhancedFile hashes the whole vector and a reader expects
// the magic at byte 0.
void beginEnhancedFile(std::vector<std::uint8_t>& out, std::uint32_t magic) {
    appendCheckpointU32(out, magic);
    appendCheckpointU32(out, kVersion);
}

void finishEnhancedFile(std::vector<std::uint8_t>& out, std::size_t largest) {
    // The hash is taken before its own bytes are appended, and the size limit that follows
    // includes them.
    appendCheckpointU64(out, fnv1a64(out));
    if (out.size() > largest) {
        invalidFormat();
    }
}

void writeEnhancedCompatibility(std::vector<std::uint8_t>& out,
                                const EnhancedCompatibility& compatibility) {
    // Validated before the first append, so a refused identity leaves `out` as it was.
    compatibility.validate();
    appendCheckpointU32(out, compatibility.rulesId);
    appendCheckpointU32(out, compatibility.timingMethod);
    appendCheckpointU64(out, compatibility.contentId);
}

EnhancedCompatibility readEnhancedCompatibility(CheckpointCursor& cursor) {
    EnhancedCompatibility compatibility;
    compatibility.rulesId = readCheckpointU32(cursor);
    compatibility.timingMethod = readCheckpointU32(cursor);
    compatibility.contentId = readCheckpointU64(cursor);
    compatibility.validate();
    return compatibility;
}

void writeRankedEnhancedTime(std::vector<std::uint8_t>& out, const RankedEnhancedTime& time) {
    validateRankedEnhancedTime(time);
    appendCheckpointU32(out, time.clockId);
    appendSigned(out, time.elapsed);
    appendSigned(out, time.restartPenalty);
    appendSigned(out, time.total);
    appendCheckpointU64(out, time.restartCount);
    appendCheckpointU32(out, time.status);
    // The valid flag is written as a constant; readRankedEnhancedTime accepts no other value.
    appendCheckpointU32(out, 1);
}

RankedEnhancedTime readRankedEnhancedTime(CheckpointCursor& cursor) {
    RankedEnhancedTime time;
    time.clockId = readCheckpointU32(cursor);
    time.elapsed = readSigned(cursor);
    time.restartPenalty = readSigned(cursor);
    time.total = readSigned(cursor);
    time.restartCount = readCheckpointU64(cursor);
    time.status = readCheckpointU32(cursor);
    const std::uint32_t valid = readCheckpointU32(cursor);
    // The flag is compared with 1 and not taken as a boolean, so a stored 2 counts as damage.
    if (time.status != kEnhancedTimeUsable || valid != 1) {
        invalidFormat();
    }
    time.valid = true;
    validateRankedEnhancedTime(time);
    return time;
}

void writeEnhancedTimingSnapshot(std::vector<std::uint8_t>& out,
                                 const EnhancedTimingSnapshot& snapshot) {
    appendSigned(out, snapshot.frameTime);
    appendSigned(out, snapshot.crossingTime);
    appendCheckpointU64(out, snapshot.restartCount);
    appendCheckpointU64(out, snapshot.restartEpoch);
    // The status is written unchecked, yet the reader refuses any but 0, so callers must pass a
    // usable snapshot.
    appendCheckpointU32(out, snapshot.driverSlot);
    appendCheckpointU32(out, snapshot.status);
}

EnhancedTimingSnapshot readEnhancedTimingSnapshot(CheckpointCursor& cursor) {
    EnhancedTimingSnapshot snapshot;
    snapshot.frameTime = readSigned(cursor);
    snapshot.crossingTime = readSigned(cursor);
    snapshot.restartCount = readCheckpointU64(cursor);
    snapshot.restartEpoch = readCheckpointU64(cursor);
    snapshot.driverSlot = readCheckpointU32(cursor);
    snapshot.status = readCheckpointU32(cursor);
    if (snapshot.status != 0) {
        invalidFormat();
    }
    return snapshot;
}

void writeEnhancedRecording(std::vector<std::uint8_t>& out, const EnhancedRecording& recording) {
    writeRankedEnhancedTime(out, recording.time);
    writeEnhancedTimingSnapshot(out, recording.start);
    writeEnhancedTimingSnapshot(out, recording.end);
    // All three counts precede the lists, which lets the reader bound them before it reads a
    // single entry. The casts to 32 bits rely on the caller having checked the sizes.
    appendCheckpointU32(out, static_cast<std::uint32_t>(recording.samples.size()));
    appendCheckpointU32(out, static_cast<std::uint32_t>(recording.bridgeRecords.size()));
    appendCheckpointU32(out, static_cast<std::uint32_t>(recording.restartTimes.size()));
    appendGhostSamplesAndBridges(out, recording.samples, recording.bridgeRecords);
    for (const std::int64_t time : recording.restartTimes) {
        appendSigned(out, time);
    }
}

EnhancedRecording readEnhancedRecording(CheckpointCursor& cursor) {
    EnhancedRecording recording;
    recording.time = readRankedEnhancedTime(cursor);
    recording.start = readEnhancedTimingSnapshot(cursor);
    recording.end = readEnhancedTimingSnapshot(cursor);
    const std::uint32_t sampleCount = readCheckpointU32(cursor);
    const std::uint32_t bridgeCount = readCheckpointU32(cursor);
    const std::uint32_t restartCount = readCheckpointU32(cursor);
    // Rejects absurd counts before the list readers are asked for that many entries.
    if (sampleCount < 2 || sampleCount > kMaxGhostSamples || bridgeCount > kMaxGhostBridgeRecords ||
        restartCount > kMaxEnhancedRecordingRestarts) {
        invalidFormat();
    }
    recording.samples = readGhostSampleRecords(cursor, sampleCount, kInvalidEnhancedFormat);
    recording.bridgeRecords = readGhostBridgeRecords(cursor, bridgeCount, kInvalidEnhancedFormat);
    // The count is known to fit before anything is reserved for it.
    if (cursor.remaining() < std::uint64_t{restartCount} * 8) {
        throw std::runtime_error("Truncated checkpoint");
    }
    recording.restartTimes.reserve(restartCount);
    for (std::uint32_t k = 0; k < restartCount; ++k) {
        recording.restartTimes.push_back(readSigned(cursor));
    }
    return recording;
}

}  // namespace tvn::runtime
