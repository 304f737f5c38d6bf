/*
 * Turns lap crossings, ghost samples and bridge records into bytes and back. Each append function
 * adds fields to the end of `out`, and its read counterpart takes them from the cursor in the same
 * order, so a pair must change together. Small fields travel as whole 32-bit words or packed into
 * one, and the readers check those with spare range before narrowing them. The list readers loop
 * over the single-record readers with a count from the caller, who also has to store that count.
 */
#include "records/ghost/ghost_record_forms.h"

#include <algorithm>
#include <stdexcept>

#include "common/refuse.h"

namespace tvn::runtime {

namespace {

// The two bits together make the reader's upper bound of 3, so a further flag also needs that
// bound raised.
constexpr std::uint32_t kInterpolatedFlag = 1;
constexpr std::uint32_t kRestartedFlag = 2;

}  // namespace

// The signed times are stored as their two's complement bits, so -1 becomes 0xFFFFFFFFFFFFFFFF and
// the reader's cast restores it.
void appendLapCrossingRecord(std::vector<std::uint8_t>& out, const LapCrossingRecord& record) {
    appendCheckpointU64(out, static_cast<std::uint64_t>(record.frameTime));
    appendCheckpointU64(out, static_cast<std::uint64_t>(record.crossingTime));
    appendCheckpointU32(out, record.subTickProgress);
    appendCheckpointU32(out, record.hundredthsEstimate);
    appendCheckpointU32(out, (record.interpolated ? kInterpolatedFlag : 0) |
                                 (record.restarted ? kRestartedFlag : 0));
}

LapCrossingRecord readLapCrossingRecord(CheckpointCursor& cursor, const char* invalidMessage) {
    LapCrossingRecord record;
    record.frameTime = static_cast<std::int64_t>(readCheckpointU64(cursor));
    record.crossingTime = static_cast<std::int64_t>(readCheckpointU64(cursor));
    const std::uint32_t progress = readCheckpointU32(cursor);
    const std::uint32_t estimate = readCheckpointU32(cursor);
    const std::uint32_t flags = readCheckpointU32(cursor);
    // Tested while still 32 bits wide: after the narrowing below, a progress of 65,536 would pass
    // as 0 and an estimate of 256 as 0.
    if (progress > 0xFFFF || estimate > 12 || flags > 3) {
        refuse(invalidMessage);
    }
    record.subTickProgress = static_cast<std::uint16_t>(progress);
    record.hundredthsEstimate = static_cast<std::uint8_t>(estimate);
    record.interpolated = (flags & kInterpolatedFlag) != 0;
    record.restarted = (flags & kRestartedFlag) != 0;
    return record;
}

void appendGhostSampleRecord(std::vector<std::uint8_t>& out, const GhostSample& sample) {
    appendCheckpointU64(out, static_cast<std::uint64_t>(sample.time));
    appendCheckpointU32(out, sample.x);
    appendCheckpointU32(out, sample.y);
    appendCheckpointU32(out, sample.z);
    // Widened before the shift because a 16-bit operand would be promoted to signed int, where a
    // pitch of 0x8000 or more reaches the sign bit. Pitch 0x4000 with yaw 0x8000 gives 0x40008000.
    appendCheckpointU32(out, (std::uint32_t{sample.pitch} << 16) | sample.yaw);
    appendCheckpointU32(out, (std::uint32_t{sample.roll} << 16) | sample.fadeWord);
    // The phase has a byte of its own; a phase that does not fit is no phase of a sample.
    appendCheckpointU32(out, (std::uint32_t{sample.bridgeRecord} << 16) |
                                 ((sample.bridgePhase & 0xFFu) << 8) | sample.segment);
    appendCheckpointU32(out, sample.restarted ? 1 : 0);
}

GhostSample readGhostSampleRecord(CheckpointCursor& cursor, const char* invalidMessage) {
    GhostSample sample;
    sample.time = static_cast<std::int64_t>(readCheckpointU64(cursor));
    sample.x = readCheckpointU32(cursor);
    sample.y = readCheckpointU32(cursor);
    sample.z = readCheckpointU32(cursor);
    const std::uint32_t angles = readCheckpointU32(cursor);
    const std::uint32_t rollFade = readCheckpointU32(cursor);
    const std::uint32_t packed = readCheckpointU32(cursor);
    const std::uint32_t restarted = readCheckpointU32(cursor);
    const std::uint32_t phase = (packed >> 8) & 0xFFu;
    // Only these two can hold a value outside the form. The 16-bit halves and the segment byte
    // accept every bit pattern, so the segment's range and the bridge index are not checked here.
    if (restarted > 1 || phase > 3) {
        refuse(invalidMessage);
    }
    sample.pitch = static_cast<std::uint16_t>(angles >> 16);
    sample.yaw = static_cast<std::uint16_t>(angles);
    sample.roll = static_cast<std::uint16_t>(rollFade >> 16);
    sample.fadeWord = static_cast<std::uint16_t>(rollFade);
    sample.bridgeRecord = static_cast<std::uint16_t>(packed >> 16);
    sample.bridgePhase = phase;
    sample.segment = static_cast<std::uint8_t>(packed);
    sample.restarted = restarted == 1;
    return sample;
}

std::vector<GhostSample> readGhostSampleRecords(CheckpointCursor& cursor, std::uint32_t count,
                                                const char* invalidMessage) {
    // Comes before the reserve, so a damaged count cannot ask for more samples than the bytes left
    // could fill. The product is 64-bit because 119,304,648 samples x 36 would wrap to 32 in 32
    // bits.
    if (cursor.remaining() < std::uint64_t{count} * kGhostSampleFormBytes) {
        throw std::runtime_error("Truncated checkpoint");
    }
    std::vector<GhostSample> samples;
    samples.reserve(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        samples.push_back(readGhostSampleRecord(cursor, invalidMessage));
    }
    return samples;
}

// The geometry has a fixed size and goes out without a length; only the sections need a count.
// That count must be one the reader accepts, or the record cannot be read back.
void appendGhostBridgeRecord(std::vector<std::uint8_t>& out, const GhostBridgeRecord& record) {
    appendCheckpointBytes(out, record.geometry);
    appendCheckpointU32(out, static_cast<std::uint32_t>(record.sections.size()));
    for (const std::uint16_t value : record.sections) {
        appendCheckpointU32(out, value);
    }
}

GhostBridgeRecord readGhostBridgeRecord(CheckpointCursor& cursor, const char* invalidMessage) {
    GhostBridgeRecord record;
    const std::span<const std::uint8_t> geometry = cursor.take(record.geometry.size());
    std::copy(geometry.begin(), geometry.end(), record.geometry.begin());
    const std::uint32_t count = readCheckpointU32(cursor);
    // Zero needs its own test because 0 % 3 is 0. A count of 4 fails the remainder, 513 the upper
    // bound, and 510 passes.
    if (count == 0 || count > kMaxGhostBridgeValues || count % 3 != 0) {
        refuse(invalidMessage);
    }
    if (cursor.remaining() < std::uint64_t{count} * 4) {
        throw std::runtime_error("Truncated checkpoint");
    }
    record.sections.reserve(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t value = readCheckpointU32(cursor);
        // Checked before the cast, which would turn 0x10000 into 0.
        if (value > 0xFFFF) {
            refuse(invalidMessage);
        }
        record.sections.push_back(static_cast<std::uint16_t>(value));
    }
    return record;
}

// Records vary in length, from 88 bytes with 3 values to 2,116 with 510, so there is no single
// size check up front as for samples; each record checks its own.
std::vector<GhostBridgeRecord> readGhostBridgeRecords(CheckpointCursor& cursor, std::uint32_t count,
                                                      const char* invalidMessage) {
    std::vector<GhostBridgeRecord> records;
    records.reserve(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        records.push_back(readGhostBridgeRecord(cursor, invalidMessage));
    }
    return records;
}

// Writes no counts, so the caller must append both beforehand, as appendGhostLapPath does. Samples
// go first because readGhostLapPath reads them first.
void appendGhostSamplesAndBridges(std::vector<std::uint8_t>& out,
                                  const std::vector<GhostSample>& samples,
                                  const std::vector<GhostBridgeRecord>& bridgeRecords) {
    for (const GhostSample& sample : samples) {
        appendGhostSampleRecord(out, sample);
    }
    for (const GhostBridgeRecord& record : bridgeRecords) {
        appendGhostBridgeRecord(out, record);
    }
}

}  // namespace tvn::runtime
