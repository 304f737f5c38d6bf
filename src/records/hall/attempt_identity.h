#pragma once

#include <array>
#include <cstdint>

namespace tvn::runtime {

// 16 random bytes drawn once per race start; every Hall attempt of the race derives from it.
using RunIdentity = std::array<std::uint8_t, 16>;

// The key of one Hall attempt (a lap or a three-lap race of a run): it keys the Hall entries and
// names the attempt's ghost file.
using AttemptIdentity = std::array<std::uint8_t, 16>;

// The SHA-256 of a Hall ghost file, kept in the entry that owns the ghost.
using HallGhostDigest = std::array<std::uint8_t, 32>;

}  // namespace tvn::runtime
