#pragma once

#include "common/chip_ram_image.h"

namespace tvn {

// Sets the state of a new game in the prepared image: the last step of the Chip RAM image
// build.
void initialiseNewGameState(ChipRamImage& image);

}  // namespace tvn
