#pragma once

#include "common/chip_ram_image.h"

// Races as the session starts them, for the race and records tests.
namespace tvn::test {

// A race-ready image (track 0 unless given) started as the session starts a race, with or
// without the computer opponent; the start draws no cockpit.
ChipRamImage startedRace(bool withOpponent, ChipRamImage image);
ChipRamImage startedRace(bool withOpponent);

// The three-lap race on the flat track started with the original cockpit services: the damage
// holes (six left) and the panel are drawn into its image; with the computer opponent when
// asked, which then drives.
ChipRamImage startedRaceWithCockpit(bool withOpponent = false);

// For pictures of an opponent at one known place: once the start's landing has armed the
// opponent's hold (b 0x1BB74, 50 fields), puts it back to 50 after every tick, so that the
// opponent stands where the landing stopped it instead of driving on when the hold runs out.
void keepOpponentHeld(ChipRamImage& liveImage);

}  // namespace tvn::test
