#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "records/ghost/ghost_sample.h"
#include "records/lap/lap_crossing_record.h"
#include "storage/checkpoint_fields.h"

// The file forms of a ghost's parts, shared by every file that stores a ghost (personal-best
// ghosts, Hall ghosts, Enhanced recordings); little-endian with the checkpoint field encoding.
// A reader refuses a field outside its form with std::runtime_error of the file's own
// `invalidMessage`; reading past the end is "Truncated checkpoint".
namespace tvn::runtime {

// 28 bytes: frame time u64, crossing time u64, sub-tick progress u32 (0..65,535), hundredths
// estimate u32 (0..12), flags u32 (0..3: bit 0 interpolated, bit 1 restarted).
void appendLapCrossingRecord(std::vector<std::uint8_t>& out, const LapCrossingRecord& record);
LapCrossingRecord readLapCrossingRecord(CheckpointCursor& cursor, const char* invalidMessage);

inline constexpr std::size_t kGhostSampleFormBytes = 36;

// 36 bytes: time u64; x, y, z; pitch x 65,536 + yaw; roll x 65,536 + fade word; bridge record
// index x 65,536 + bridge phase x 256 + segment; restarted u32 (0 or 1). A phase above 3 is
// refused.
void appendGhostSampleRecord(std::vector<std::uint8_t>& out, const GhostSample& sample);
GhostSample readGhostSampleRecord(CheckpointCursor& cursor, const char* invalidMessage);

// `count` samples; fewer than 36 x count bytes left is "Truncated checkpoint" before any is read.
std::vector<GhostSample> readGhostSampleRecords(CheckpointCursor& cursor, std::uint32_t count,
                                                const char* invalidMessage);

// The 72 geometry bytes, a u32 value count (a multiple of 3, 3..510), then each 16-bit value as
// a u32. A count outside the form is refused before its values are read, and so is a value of
// 0x10000 or more.
void appendGhostBridgeRecord(std::vector<std::uint8_t>& out, const GhostBridgeRecord& record);
GhostBridgeRecord readGhostBridgeRecord(CheckpointCursor& cursor, const char* invalidMessage);

// `count` bridge records, the count bounded by the caller before anything is reserved.
std::vector<GhostBridgeRecord> readGhostBridgeRecords(CheckpointCursor& cursor, std::uint32_t count,
                                                      const char* invalidMessage);

// A lap's samples and then its bridge records, as every ghost file keeps them after their counts.
void appendGhostSamplesAndBridges(std::vector<std::uint8_t>& out,
                                  const std::vector<GhostSample>& samples,
                                  const std::vector<GhostBridgeRecord>& bridgeRecords);

// A recorded lap's path as the personal-best and Hall ghost files keep it after their own fields:
// the lap's elapsed microseconds u64 (two's complement), the start and end crossing records, the
// sample count u32 (2..65,536) and the bridge record count u32 (0..64), then the samples and the
// bridge records. `Lap` has the members start, end, samples and bridgeRecords; its elapsed time
// is handed over apart, since the two files' records name it differently.
template <class Lap>
void appendGhostLapPath(std::vector<std::uint8_t>& out, const Lap& lap, std::int64_t elapsed) {
    appendCheckpointU64(out, static_cast<std::uint64_t>(elapsed));
    appendLapCrossingRecord(out, lap.start);
    appendLapCrossingRecord(out, lap.end);
    appendCheckpointU32(out, static_cast<std::uint32_t>(lap.samples.size()));
    appendCheckpointU32(out, static_cast<std::uint32_t>(lap.bridgeRecords.size()));
    appendGhostSamplesAndBridges(out, lap.samples, lap.bridgeRecords);
}

// Reads the path into `lap` and returns its elapsed time; counts outside their bounds are
// refused before anything is reserved for them.
template <class Lap>
std::int64_t readGhostLapPath(CheckpointCursor& cursor, const char* invalidMessage, Lap& lap) {
    const auto elapsed = static_cast<std::int64_t>(readCheckpointU64(cursor));
    lap.start = readLapCrossingRecord(cursor, invalidMessage);
    lap.end = readLapCrossingRecord(cursor, invalidMessage);
    const std::uint32_t sampleCount = readCheckpointU32(cursor);
    const std::uint32_t bridgeCount = readCheckpointU32(cursor);
    if (sampleCount < 2 || sampleCount > kMaxGhostSamples || bridgeCount > kMaxGhostBridgeRecords) {
        throw std::runtime_error(invalidMessage);
    }
    lap.samples = readGhostSampleRecords(cursor, sampleCount, invalidMessage);
    lap.bridgeRecords = readGhostBridgeRecords(cursor, bridgeCount, invalidMessage);
    return elapsed;
}

}  // namespace tvn::runtime
