#pragma once

#include <cstdint>

// Image addresses the race participants' preparation writes or reads, each named once.
namespace tvn::race_startup_address {

inline constexpr std::uint32_t kLeagueSettings = 0x1FE6C;  // 11 bytes per league
inline constexpr std::uint32_t kLeagueSettingsBytes = 11;
inline constexpr std::uint8_t kNormalLeague = 0;
inline constexpr std::uint8_t kSuperLeague = 11;
inline constexpr std::uint32_t kLocalPlayer = 0x5EB79;
inline constexpr std::uint32_t kOpponent = 0x1CA29;
inline constexpr std::uint8_t kHighestDriver = 11;
// Three per-driver byte tables of 12 entries.
inline constexpr std::uint32_t kDriverTables[3] = {0x1D266, 0x1D27E, 0x1D296};
// The league's count of races, one byte per league, and where its BCD form goes.
inline constexpr std::uint32_t kNormalLeagueCount = 0x1CA2C;
inline constexpr std::uint32_t kSuperLeagueCount = 0x1CA2D;
inline constexpr std::uint32_t kFuelCap = 0x1BB95;
inline constexpr std::uint32_t kBoostFuel = 0x1CA20;
inline constexpr std::uint8_t kNoCountFuel = 0x57;
inline constexpr std::uint32_t kRaceHolesLeft = 0x1BBB5;
inline constexpr std::uint32_t kClearedBuffer = 0x3D80;
inline constexpr std::uint32_t kClearedBufferBytes = 10'000;
inline constexpr std::uint32_t kSavedSeed = 0x636B8;  // three bytes

// Constant bytes of the original race code, written as it writes them: the first set before the
// start orientation (0x1D25C lies inside the arctangent table, and is written there as on the
// original), the second after it.
struct ConstantByte {
    std::uint32_t address;
    std::uint8_t value;
};
inline constexpr ConstantByte kParticipantBytes[] = {
    {0x1BC20, 0x00}, {0x1BC21, 0x7F}, {0x1BBDD, 186}, {0x1C908, 9}, {0x1C909, 9}, {0x1D25C, 9},
};
inline constexpr ConstantByte kStartBytes[] = {
    {0x1BC42, 0x04}, {0x1BC43, 0x00}, {0x1BC56, 0xFF}, {0x1BC57, 0x00}, {0x1BB99, 4},
};

}  // namespace tvn::race_startup_address
