#pragma once

#include <cstdint>
#include <vector>

#include "records/ghost_sample.h"
#include "records/lap_crossing_record.h"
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

}  // namespace tvn::runtime
