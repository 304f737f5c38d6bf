#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "records/ghost/ghost_lap.h"
#include "records/ghost/personal_best_key.h"

// The "GHST" payload of a personal-best ghost file (saved-file kind 4), little-endian:
//   0  magic "GHST"             24+L  track u32                 52+L  start crossing (28)
//   4  format version u32, 1    28+L  Super u32, 0/1            80+L  end crossing (28)
//   8  race rules u32, 1        32+L  competition race u32, 0/1 108+L sample count N, 2..65,536
//  12  track identity u64       36+L  acceleration modes u32    112+L bridge count B, 0..64
//  20  owner text (L <= 32)     40+L  BCD lap time u32          116+L N samples (36 each), then
//                               44+L  elapsed u64                     B bridge records
// at most 4 MiB in all. The lap's hundredths are not stored: the reader decodes them from the
// BCD time (minutes x 65,536 + seconds x 256 + hundredths).
namespace tvn::runtime {

// A readable ghost of another format, race rules, career, track or track data: reported as
// Unsupported and never overwritten.
class UnsupportedGhostLap : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxGhostLapFileBytes = 4'194'304;

// Every invariant of a stored ghost lap; std::runtime_error "Invalid ghost recording", except
// the lap time's own BCD failures (std::invalid_argument, as ghostLapHundredths).
void validateGhostLap(const GhostLap& lap);

// The payload of a valid lap; an invalid one throws as validateGhostLap before any byte exists.
std::vector<std::uint8_t> writeGhostLap(const GhostLap& lap);

// Damage is std::runtime_error ("Invalid ghost recording", "Truncated checkpoint", "Checkpoint
// text exceeds limit", "Trailing checkpoint data") or the lap time's std::invalid_argument;
// another format version or race rules is UnsupportedGhostLap "Unsupported ghost format or race
// rules".
GhostLap readGhostLap(std::span<const std::uint8_t> bytes);

// readGhostLap, then the lap must be of `key` and `trackIdentity`, else UnsupportedGhostLap
// "Ghost belongs to different career, track or track data".
GhostLap readGhostLapFor(std::span<const std::uint8_t> bytes, const PersonalBestKey& key,
                         std::uint64_t trackIdentity);

}  // namespace tvn::runtime
