#pragma once

#include <cstdint>
#include <span>

namespace tvn::runtime {

// Where the original track database lies in the game payload.
inline constexpr std::size_t kGhostTrackDatabaseOffset = 67'714;
inline constexpr std::size_t kGhostTrackDatabaseSize = 65'792;

// FNV-1a-64 of the original track database in the payload: ghosts and records are kept per
// track data. Fails with std::invalid_argument "Missing source track geometry for ghost
// identity" when the payload ends before the database does.
std::uint64_t ghostTrackIdentity(std::span<const std::uint8_t> payload);

}  // namespace tvn::runtime
