#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/hall/hall_ghost.h"

// The ghost file of an Original Hall lap entry: "ghosts/<attempt>.tvn-hghost" in the category
// folder, checked by the SHA-256 its entry holds. Little-endian, in the checkpoint field
// encoding:
//
//   0  magic "HHST" (u32 0x54534848)   4  version u32, 1      8  rules id u32
//   12 content id u64                  20 attempt identity (16 bytes)
//   36 board index u32                 40 time u32 (minutes << 16 | seconds << 8 | hundredths)
//   44 lap time u64                    52 start crossing (28)  80 end crossing (28)
//   108 sample count S u32 (2..65,536) 112 bridge record count B u32 (0..64)
//   116 S samples (36 each), then B bridge records; last, FNV-1a-64 of every byte before it
//
// The samples, crossings and bridge records have the forms of the personal-best ghost file. A
// file is 196 bytes (two samples, no bridge record) to 2,494,844 bytes.
namespace tvn::runtime {

constexpr std::uint32_t kHallGhostMagic = 0x54534848;  // "HHST"
constexpr std::size_t kMinHallGhostFileSize = 196;
constexpr std::size_t kMaxHallGhostFileSize = 2'494'844;

// validateHallGhost, then the file's bytes.
std::vector<std::uint8_t> writeHallGhost(const HallGhost& ghost);

// The ghost of a file, checked in this order: size and magic ("Invalid Hall ghost"); version
// (UnsupportedHallGhost "Unsupported Hall ghost format"); board index ("Invalid Hall board
// index"); the time word, crossings, counts, samples and bridge records ("Invalid Hall ghost";
// "Truncated checkpoint" when a field does not fit); the checksum after the content ("Invalid
// Hall ghost"); "Trailing checkpoint data"; then validateHallGhost. Compatibility is not
// compared here: checkHallGhostFor does that.
HallGhost readHallGhost(std::span<const std::uint8_t> bytes);

}  // namespace tvn::runtime
