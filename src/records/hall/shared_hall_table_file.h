#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/hall/hall_of_fame.h"

// The binary form of a whole Original Hall table, carried inside the Hall index generations.
// Little-endian, in the checkpoint field encoding:
//
//   0  magic "SHAL" (u32 0x4C414853)      4  version u32, 1
//   8  rules id u32                       12 content id u64 (the track identity)
//   20 next insertion sequence u64
//   28 32 boards in board-index order: a u32 count (0..20), then its entries best first
//   size - 8  FNV-1a-64 of every byte before it, u64
//
// An entry: attempt identity (16 bytes); the name as a text (u32 length, at most 12, and the
// bytes); the time as one u32 (minutes << 16 | seconds << 8 | hundredths, the raw BCD bytes); the
// insertion sequence u64; has ghost u32 (0 or 1); the 32-byte digest only when it has a ghost.
// The board key is not stored: the section that holds an entry gives it. A form is 36 to 65,536
// bytes; an empty table is 164.
namespace tvn::runtime {

constexpr std::uint32_t kSharedHallTableMagic = 0x4C414853;  // "SHAL"
constexpr std::size_t kMaxSharedHallTableSize = 65'536;

// The form of a table; nothing is checked again (a table only exists with its invariants), but a
// result above 65,536 bytes is std::runtime_error "Invalid shared Hall table".
std::vector<std::uint8_t> writeSharedHallTable(const HallOfFame& table);

// The table of a form, checked in this order: size 36..65,536 and the magic ("Invalid shared Hall
// table"); version (UnsupportedHallTable "Unsupported shared Hall format"); the compatibility
// against `expected` (UnsupportedHallTable "Shared Hall belongs to different track content or
// rules", before the checksum, so another content is Unsupported even when damaged); the checksum
// ("Invalid shared Hall table"); the boards (counts, time words and ghost flags: "Invalid shared
// Hall table"; "Truncated checkpoint"; "Checkpoint text exceeds limit"); the checksum following
// the last entry directly; then HallOfFame::fromSnapshot with its own messages.
HallOfFame readSharedHallTable(std::span<const std::uint8_t> bytes,
                               const HallCompatibility& expected);

}  // namespace tvn::runtime
