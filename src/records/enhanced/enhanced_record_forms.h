#pragma once

#include <cstdint>
#include <vector>

#include "records/enhanced/enhanced_compatibility.h"
#include "records/enhanced/enhanced_recording.h"
#include "records/enhanced/enhanced_timing_snapshot.h"
#include "records/enhanced/ranked_enhanced_time.h"
#include "storage/checkpoint_fields.h"

// What the three Enhanced files ("EHAL" table, "SEHG" Hall ghost, "SEPB" personal best) share,
// little-endian in the checkpoint field encoding. Every file is framed alike:
//
//   0 magic u32    4 version u32, 1    8 the body    size - 8  FNV-1a-64 of every byte before it
//
// and the frame is checked before any body field is read, so that a corrupt file is damage even
// when its body would name another content or rules. Damage is std::runtime_error "Invalid
// Enhanced record format" (or "Truncated checkpoint" and "Checkpoint text exceeds limit" of the
// field encoding); records of another kind are UnsupportedEnhancedRecords.
namespace tvn::runtime {

constexpr const char* kInvalidEnhancedFormat = "Invalid Enhanced record format";

// Size 23 or less, above `largest`, or another magic: "Invalid Enhanced record format"; another
// version: UnsupportedEnhancedRecords "Unsupported Enhanced record format"; a wrong checksum:
// "Invalid Enhanced record format". Leaves the cursor (which covers the whole file) behind the
// version.
void checkEnhancedEnvelope(CheckpointCursor& cursor, std::uint32_t magic, std::size_t largest);

// The end of a body: the cursor must stand exactly at the checksum, else "Invalid Enhanced
// record format" (a body shorter or longer than its frame).
void expectEnhancedBodyEnd(const CheckpointCursor& cursor);

// Starts a file: magic and version 1. finishEnhancedFile appends the checksum and refuses a
// file above `largest` with "Invalid Enhanced record format".
void beginEnhancedFile(std::vector<std::uint8_t>& out, std::uint32_t magic);
void finishEnhancedFile(std::vector<std::uint8_t>& out, std::size_t largest);

// 16 bytes: rules id u32, timing method u32, content id u64. The reader validates what it read
// (EnhancedCompatibility::validate) and the writer what it writes.
void writeEnhancedCompatibility(std::vector<std::uint8_t>& out,
                                const EnhancedCompatibility& compatibility);
EnhancedCompatibility readEnhancedCompatibility(CheckpointCursor& cursor);

// 44 bytes: clock id u32; elapsed, restart penalty, total, restart count u64; status u32; valid
// u32. Only rankable times are stored: the writer validates the time first, the reader refuses
// a status other than 0 or valid other than 1 ("Invalid Enhanced record format") and then
// validates it ("Invalid ranked Enhanced time").
void writeRankedEnhancedTime(std::vector<std::uint8_t>& out, const RankedEnhancedTime& time);
RankedEnhancedTime readRankedEnhancedTime(CheckpointCursor& cursor);

// 40 bytes: frame time, crossing time, restart count, restart epoch u64; driver slot u32; status
// u32, always 0 in a file (another status: "Invalid Enhanced record format").
void writeEnhancedTimingSnapshot(std::vector<std::uint8_t>& out,
                                 const EnhancedTimingSnapshot& snapshot);
EnhancedTimingSnapshot readEnhancedTimingSnapshot(CheckpointCursor& cursor);

// The time, the start and end snapshots, the sample count S (2..65,536), the bridge record
// count B (0..64) and the restart time count R (0..65,536), then S samples, B bridge records
// (the forms of the personal-best ghost file) and R restart times (u64). 136 bytes plus the
// lists. The writer does not check the recording (its callers have); the reader checks the forms
// only, not the recording against its time.
void writeEnhancedRecording(std::vector<std::uint8_t>& out, const EnhancedRecording& recording);
EnhancedRecording readEnhancedRecording(CheckpointCursor& cursor);

}  // namespace tvn::runtime
