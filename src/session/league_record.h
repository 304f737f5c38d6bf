#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"

// The league record: the 27 bytes of a season that the original save menu stores (the player's
// masked name, the ladder, the division, the holes left and the league), kept in the league
// save area as counts of steps of the random generator that reproduce each byte.
namespace tvn {

// Each byte of the player's name is stored XORed with this mask. Stored league records depend
// on it, so it is frozen.
inline constexpr std::uint8_t kLeagueNameMask = 0xA5;

// Encodes the league record into the save area, as every season start does. std::runtime_error
// "Original league encoder could not find its random sequence" when 256 attempts from reseeded
// states find no sequence (never with the game's generator, which reaches every byte within
// 5,561 steps).
void encodeLeagueRecord(ChipRamImage& image);

enum class LeagueTransfer : std::uint8_t { Encode = 0, Decode = 128 };

// Encodes the record (as encodeLeagueRecord), or decodes the save area back into it. A decoding
// that does not reproduce the stored final generator state returns false and changes nothing
// but the generator and the work bytes; a decoding with no record encoded succeeds untouched.
bool transferLeagueRecord(ChipRamImage& image, LeagueTransfer direction);

// Before the original save menu opens (saving true, loading false): the save area and its
// encoded flag are kept aside and the current league is encoded.
void prepareLeagueSave(ChipRamImage& image, bool saving);

// Puts the kept save area and flag back when the menu closes without a loaded league.
void restoreLeagueSaveArea(ChipRamImage& image);

// The disk menu's game start without the F1 key: the season is reset; a decodable league
// continues (true), anything else starts a new game (false).
bool continueLeagueFromRecord(ChipRamImage& image);

}  // namespace tvn
