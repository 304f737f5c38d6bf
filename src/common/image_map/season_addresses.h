#pragma once

#include <cstdint>

// Image addresses of the season and the new-game state, each named once.
namespace tvn::season_address {

inline constexpr std::uint32_t kLinkMode = 0x57C3C;
// The race and season state a new game clears: 0x1BAF8 .. 0x1CA35.
inline constexpr std::uint32_t kGameState = 0x1BAF8;
inline constexpr std::uint32_t kGameStateBytes = 3'902;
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

// Font bytes of a new game.
inline constexpr std::uint32_t kFontByte0 = 0x1FEF7;  // 0
inline constexpr std::uint32_t kFontByte1 = 0x1FEF8;  // 0x10
inline constexpr std::uint32_t kFontByte2 = 0x1FEED;  // 126
inline constexpr std::uint32_t kFontLong0 = 0x2007A;  // 0
inline constexpr std::uint32_t kFontLong1 = 0x2007E;  // bytes 0, 0, 126, 0

}  // namespace tvn::season_address
