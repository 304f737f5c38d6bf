#pragma once

#include "common/chip_ram_image.h"

namespace tvn {

// Sets the state of a new game in the prepared image: the last step of the Chip RAM image
// build. Clears the race and season state, prepares the race participants (whose refusals it
// passes on), fills the ladder and standings in order and gives every driver ten holes.
void initialiseNewGameState(ChipRamImage& image);

}  // namespace tvn
