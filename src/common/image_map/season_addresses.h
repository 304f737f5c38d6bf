#pragma once

#include <cstdint>

#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/save_menu_addresses.h"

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
inline constexpr std::uint32_t kSeasonReset = 0x57C67;  // a local championship's rounds played
inline constexpr std::uint32_t kRound = 0x1CA35;
inline constexpr std::uint32_t kRoundsPlayedInAllSeasons = 0x57C72;  // big-endian word
// Wins, fastest laps, races and points: 12 bytes each.
inline constexpr std::uint32_t kCounters = 0x1C9DE;
inline constexpr std::uint32_t kCountersBytes = 48;
inline constexpr std::uint32_t kStandings = 0x1CA0E;        // 12 driver numbers
inline constexpr std::uint32_t kDriverHolesLeft = 0x1CA36;  // 12 bytes
inline constexpr std::uint32_t kHolesLeft = 0x1C9CF;
inline constexpr std::uint8_t kFullHoles = 10;

// Drivers: 16 bytes each, the name from the entry's second byte (12 characters); driver 11 is
// the player. A copy is taken when the image is prepared.
inline constexpr std::uint32_t kDriverTable = 0x1ECAA;
inline constexpr std::uint32_t kDriverTableBytes = 256;
inline constexpr std::uint32_t kDriverEntryBytes = 16;
inline constexpr std::uint32_t kNameBytes = 12;
inline constexpr std::uint32_t kPlayerName = 0x1ED5B;
inline constexpr std::uint32_t kDriverTableCopy = 0x7A91A;
inline constexpr std::uint8_t kPlayerDriver = 11;

// Divisions: division 3 is the top one. First ladder position of each division, and the
// division of each ladder position.
inline constexpr std::uint32_t kDivisionFirstPositions = 0x5AB42;
inline constexpr std::uint32_t kPositionDivisions = 0x64AC6;
inline constexpr std::uint32_t kDivision = 0x1C9CE;  // the player's, 0..3
inline constexpr std::uint32_t kDivisions = 4;
inline constexpr std::uint32_t kDriversPerDivision = 3;

// Season progress.
inline constexpr std::uint32_t kRoundCount =
    0x5EB78;  // 6 (a local championship: fixtures per half)
inline constexpr std::uint32_t kRoundsPlayed = 0x5EB7B;  // counted up with the round
inline constexpr std::uint8_t kSeasonRounds = 6;
// Per round 0..5: the ladder offsets, within the division, of the fixture's two drivers.
inline constexpr std::uint32_t kFixtureFirstOffsets = 0x5ABC8;
inline constexpr std::uint32_t kFixtureSecondOffsets = 0x5ABCE;
inline constexpr std::uint32_t kDivisionProcessed = 0x1BB5F;  // 255 none
inline constexpr std::uint8_t kNoDivision = 255;
inline constexpr std::uint32_t kDivisionFirst = 0x1BC5B;  // first ladder position processed
inline constexpr std::uint32_t kDivisionEnd = 0x1BC59;    // first + 3 (12 for local players)
inline constexpr std::uint32_t kFixtureFirstDriver = 0x1CA27;
inline constexpr std::uint32_t kFixtureSecondDriver = 0x1CA28;
inline constexpr std::uint32_t kDivisionRaceWinner = 0x1CA25;
inline constexpr std::uint32_t kDivisionRaceFastestLap = 0x1CA26;

// Per-driver tables, 12 bytes each: the round's performance values, their bases, and the
// counters (wins at kCounters).
inline constexpr std::uint32_t kPerformance = 0x1C9D2;
inline constexpr std::uint32_t kBasePerformance = 0x5AAF4;
inline constexpr std::uint32_t kWins = kCounters;
inline constexpr std::uint32_t kFastestLaps = 0x1C9EA;
inline constexpr std::uint32_t kRaces = 0x1C9F6;
inline constexpr std::uint32_t kPoints = 0x1CA02;  // 2 x wins + fastest laps

// The player's race leaves its finish flags (race_address::kFinishFlags: bit 7 the opponent
// won, bit 6 the opponent's fastest lap); 192 is a lost race. A season's race being decided
// keeps its outcome at opponent_address::kRaceOutcome, the steps' work bytes stand in their
// groups (opponent_address::kWinnerMirror, kFastestLapMirror, track_address::kWaitCounter).
inline constexpr std::uint8_t kLostRace = 192;
// Bit 7 set while the player's fixtures are forfeited; the main menu clears it when it is
// entered with a page update.
inline constexpr std::uint32_t kForfeitFlags = 0x1BB5B;

// 0 after an encoding, 128 after a decoding, 1 after the season's end.
inline constexpr std::uint32_t kTransferDirection = 0x1BB16;

// The race clocks (race_address::kClockMinutes and on, 24 clocks): clock 14 holds the track's
// lap record, clock 15 its race record, clock 12 + d local driver d's race time. The round's
// record holders are race_address::kRaceBestLapPlayer and kRaceBestTotalPlayer, the working
// copies of the holders' names race_address::kLapRecordHolder and kRaceRecordHolder.
inline constexpr std::uint32_t kClocks = 24;
inline constexpr std::uint32_t kLapRecordClock = 14;
inline constexpr std::uint32_t kRaceRecordClock = 15;
inline constexpr std::uint32_t kLocalDriverClocks = 12;

// Record-track tables: 16 entries of 16 bytes (12 name bytes, then three time bytes at entry
// bytes 12..14), indexed by 8 for the Super league plus the track's slot.
inline constexpr std::uint32_t kLapRecordTable = 0x7A61A;
inline constexpr std::uint32_t kRaceRecordTable = 0x7A71A;
inline constexpr std::uint32_t kRecordTableBytes = 256;
inline constexpr std::uint32_t kRecordEntryBytes = 16;
inline constexpr std::uint32_t kRecordTimeByte = 12;
inline constexpr std::uint32_t kDefaultRecordEntry = 0x5CF30;
inline constexpr std::uint8_t kHighestTrack = 7;
// The league's race record entries (128 bytes) for the Hall of Fame page, over the loaded track's
// base heights; its lap record entries are track_address::kHallOfFameLapRecords.
inline constexpr std::uint32_t kHallOfFameRaceRecords = 0x1C66C;

// The league record (27 bytes: the masked name, the ladder, the division, the holes left and
// the league) and its save area (prepared_image_address::kLeagueSaveArea): 27 overflow counts
// (record byte n at +n - 1), the generator state when encoding started and when it ended
// (state byte 0 last), 27 step counts, and 0x400 bytes on, the decoded record.
inline constexpr std::uint32_t kLeagueRecord = 0x1C9B6;
inline constexpr std::uint32_t kLeagueRecordBytes = 27;
inline constexpr std::uint32_t kLeagueSaveAreaBytes = 256;
inline constexpr std::uint32_t kLeagueOverflowCounts = prepared_image_address::kLeagueSaveArea;
inline constexpr std::uint32_t kLeagueStartState = 0x7A035;
inline constexpr std::uint32_t kLeagueEndState = 0x7A03A;
inline constexpr std::uint32_t kLeagueStepCounts = 0x7A03F;
// The record decodes into the start of the save menu's transfer block.
inline constexpr std::uint32_t kDecodedLeagueRecord = save_menu_address::kTransferBlock;
inline constexpr std::uint32_t kLeagueRecordEncoded = 0x1CA34;  // bit 7
inline constexpr std::uint32_t kSaveMenuDirection = 0x1CA31;    // 1 save, 0 load
// Where the encoded flag is kept while the save menu is open (the save area is kept at
// track_address::kLeagueSaveKeep).
inline constexpr std::uint32_t kKeptLeagueEncoded = 0x1BBD0;

// Bytes the preparation of a new run of play writes (besides the menu palette's first word and
// the text routine's target switch, font_address::kTargetSwitch).
inline constexpr std::uint32_t kFrontEndMode = 0x60FBC;  // 128 once the front end runs
inline constexpr std::uint32_t kOpeningClear = 0x64530;

// The local championship: the half of the round (1, then 0, 0xFF after both), the pace cars'
// random walk, the pace cars' driver numbers, and each driver's five-byte car block, exchanged
// with the live one (input_address::kControlKeys) around the driver's race.
inline constexpr std::uint32_t kHalf = 0x5EB77;
inline constexpr std::uint32_t kPaceCarWalk = 0x5EB7E;
inline constexpr std::uint32_t kPaceCars = 0x59140;
inline constexpr std::uint32_t kCarBlocks = 0x5FB26;
inline constexpr std::uint32_t kCarBlockBytes = 5;
inline constexpr std::uint8_t kFinishedLaps = 4;  // race_address::kPlayerLapCounter at the end
inline constexpr std::uint8_t kHalfRounds = 4;    // rounds of a local championship's season

}  // namespace tvn::season_address
