#pragma once

#include "common/chip_ram_image.h"

// The two ways the session prepares its image for a new run of play, once, when it builds the
// image: both clear the menu palette's first colour, keep a copy of the driver table, start
// the record-track tables from the default entry and leave link mode.
namespace tvn {

// Starting at the main menu: one local player, the front end running and the generator's seed
// saved for the race start-up.
void prepareImageForMenus(ChipRamImage& image);

// The generator's state saved as the seed the race start-up seeds it from: the four state
// bytes, then the output byte over the seed's second byte.
void saveGeneratorSeed(ChipRamImage& image);

// Starting with the opening (number of players and name entry).
void prepareImageForOpening(ChipRamImage& image);

}  // namespace tvn
