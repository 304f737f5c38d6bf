#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/hall/enhanced_hall_of_fame.h"

// The binary form of a whole Enhanced Hall table, carried inside the Enhanced Hall index
// generations, in the frame of every Enhanced file (enhanced_record_forms.h):
//
//   0  magic "EHAL" (u32 0x4C414845)   4 version u32, 1
//   8  compatibility block (16)        24 next insertion sequence u64
//   32 32 boards in board-index order: a u32 count (0..20), then its entries best first
//   size - 8  FNV-1a-64
//
// An entry: attempt identity (16 bytes); the name as a text (at most 12 bytes); the time (44);
// the insertion sequence u64; has ghost u32 (0 or 1); the 32-byte digest only with a ghost. The
// board key is not stored. An empty table is 168 bytes, a full one with 12-character names and
// ghosts on every lap entry 66,728, the largest a reader takes.
namespace tvn::runtime {

constexpr std::uint32_t kEnhancedHallTableMagic = 0x4C414845;  // "EHAL"
constexpr std::size_t kMaxEnhancedHallTableSize = 66'728;

// Validates the compatibility and every time while writing; a result above 66,728 bytes is
// "Invalid Enhanced record format".
std::vector<std::uint8_t> writeEnhancedHallTable(const EnhancedHallOfFame& table);

// The frame first (damage even for another content); then the compatibility, which must equal
// `expected` (UnsupportedEnhancedRecords "Enhanced record belongs to different content, rules or
// timing"); the boards ("Invalid Enhanced record format" for a count above 20 or a has-ghost
// field above 1); the body's end; then EnhancedHallOfFame::fromSnapshot.
EnhancedHallOfFame readEnhancedHallTable(std::span<const std::uint8_t> bytes,
                                         const EnhancedCompatibility& expected);

}  // namespace tvn::runtime
