#pragma once

#include "common/chip_ram_image.h"

namespace tvn {

// The end of a season: the standings become the ladder, each lower division's winner swaps with
// the last of the division above, the player's division follows their new place, and winning
// the top division of the Normal league moves the player to the Super league with the ladder
// reset. "Native seasons require one local player" with local players or in link mode.
void applySeasonStandings(ChipRamImage& image);

// Counters, standings and the drivers' holes left back to their start values.
void resetSeason(ChipRamImage& image);

}  // namespace tvn
