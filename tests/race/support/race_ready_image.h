#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/chip_ram_image.h"

namespace tvn::test {

// The synthetic lap image (track 0 loaded) made ready for a local single-player race: link
// mode off, the cursor keys and space as driving keys, meaningful motion selectors, every
// sound effect on a real channel, and the car
// dropped above the centre of segment 0 as a restart leaves it. Built once per test binary.
const ChipRamImage& raceReadyImage();

// A fresh image of the same preparation on another original track (0..7). The track's far
// stream is built from the stream origin words (x, z) given, which a new game leaves at 0.
ChipRamImage raceReadyImageOnTrack(std::uint8_t track,
                                   std::array<std::uint16_t, 2> streamOrigin = {});

// The same with the computer opponent in the race, placed on segment 1 at a middle skill.
const ChipRamImage& raceReadyImageWithOpponent();

// The synthetic game payload the image was prepared from, built once per test binary.
const std::vector<std::uint8_t>& syntheticGamePayload();

}  // namespace tvn::test
