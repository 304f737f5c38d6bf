#pragma once

#include "common/chip_ram_image.h"
#include "race/rules/race_timing.h"

// Image adapters of the timing records (addresses beside the record fields).
namespace tvn {

RaceTimingClocks readRaceTimingClocks(const ChipRamImage& image);
void writeRaceTimingClocks(ChipRamImage& image, const RaceTimingClocks& clocks);
RaceTimingContext readRaceTimingContext(const ChipRamImage& image);

}  // namespace tvn
