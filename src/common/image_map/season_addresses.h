#pragma once

#include <cstdint>

// Image addresses of the season and the new-game state, each named once.
namespace tvn::season_address {

inline constexpr std::uint32_t kLinkMode = 0x57C3C;
// Reused address: the race and season state that a new game clears (0x1BAF8 .. 0x1CA35) and
// the per-race area that each race start clears and fills with the league's settings begin here.
inline constexpr std::uint32_t kGameState = 0x1BAF8;
inline constexpr std::uint32_t kPerRaceArea = 0x1BAF8;

inline constexpr std::uint32_t kGameStateBytes = 3'902;
inline constexpr std::uint32_t kPerRaceAreaBytes = 728;
inline constexpr std::uint32_t kLeague = 0x1C9D0;  // byte: 0 Normal, 11 Super
inline constexpr std::uint32_t kOpponentMode = 0x5D724;
inline constexpr std::uint32_t kLadder = 0x1C9C2;  // 12 driver numbers, position 0 highest
inline constexpr std::uint32_t kDrivers = 12;
inline constexpr std::uint32_t kSeasonReset = 0x57C67;
inline constexpr std::uint32_t kRound = 0x1CA35;
inline constexpr std::uint32_t kRoundsPlayedInAllSeasons = 0x57C72;  // big-endian word
// Wins, fastest laps, races and points: 12 bytes each.
inline constexpr std::uint32_t kCounters = 0x1C9DE;
inline constexpr std::uint32_t kCountersBytes = 48;
inline constexpr std::uint32_t kStandings = 0x1CA0E;        // 12 driver numbers
inline constexpr std::uint32_t kDriverHolesLeft = 0x1CA36;  // 12 bytes
inline constexpr std::uint32_t kHolesLeft = 0x1C9CF;
inline constexpr std::uint8_t kFullHoles = 10;

}  // namespace tvn::season_address
