#pragma once

#include "common/chip_ram_image.h"

namespace tvn {

// Sets the per-race bytes of the player, the opponent and the league, seeds the random
// generator from the saved seed and clears the race areas. Fails with "Unsupported player
// configuration context" (league neither 0 nor 11), "Invalid local player ID" and "Invalid
// opponent ID" (driver number above 11), all std::invalid_argument; steps done before a check
// stay in the image.
void prepareRaceParticipants(ChipRamImage& image);

// Rebuilds the car's orientation coefficients in the image from its start angles.
void prepareStartOrientation(ChipRamImage& image);

}  // namespace tvn
