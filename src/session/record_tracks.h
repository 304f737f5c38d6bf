#pragma once

#include "common/chip_ram_image.h"

// The record-track tables: a lap and a race record (holder name and Original time) per track
// slot and league, and the working copies of the current track's records that the race and
// the competition pages use.
namespace tvn {

enum class RecordExchange { Store = 0, Load = 1 };

// Loads the records of the track at 0x1CA33 into the working copies, or stores them back.
// std::invalid_argument "Invalid original record track" for a track above 7.
void exchangeRecordTrack(ChipRamImage& image, RecordExchange direction);

// The league's eight lap and eight race record entries for the Hall of Fame page. They are
// copied over the loaded track's segment types and base heights.
void loadHallOfFameTables(ChipRamImage& image);

// Both tables as sixteen copies of the default entry, as a new run of play starts them.
void resetRecordTables(ChipRamImage& image);

}  // namespace tvn
