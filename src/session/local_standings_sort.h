#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn {

// The standings of ladder positions `first` .. 11 (the local drivers' slots): each position's
// driver from the ladder, points := 2 x wins + fastest laps, then bubble passes that put more
// points first, then more wins, then the higher driver number; no random draw. A driver number
// above 11 fails with std::invalid_argument `invalidDriverMessage`.
void sortLocalDriverStandings(ChipRamImage& image, std::uint32_t first,
                              const char* invalidDriverMessage);

}  // namespace tvn
