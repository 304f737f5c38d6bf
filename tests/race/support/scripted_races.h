#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"

// Races as the session starts them, for the race and records tests.
namespace tvn::test {

// A race-ready image (track 0 unless given) started as the session starts a race, with or
// without the computer opponent; the start draws no cockpit.
ChipRamImage startedRace(bool withOpponent, ChipRamImage image);
ChipRamImage startedRace(bool withOpponent);

// The three-lap race on the flat track started with the original cockpit services: the damage
// holes (six left) and the panel are drawn into its image; with the computer opponent when
// asked, which then drives. The far stream is built from the stream origin words given.
ChipRamImage startedRaceWithCockpit(bool withOpponent = false,
                                    std::array<std::uint16_t, 2> streamOrigin = {});

// For pictures of an opponent at one known place: once the opponent has reached progress 0x280
// of segment 11 (the corner of the flat track), or once a landing has armed its hold (b 0x1BB74,
// 50 fields), puts the hold back to 50 after every tick, so that the opponent stands there
// instead of driving on when the hold runs out.
inline constexpr std::uint8_t kHeldOpponentSegment = 11;
inline constexpr std::uint16_t kHeldOpponentProgress = 0x280;
void keepOpponentHeld(ChipRamImage& liveImage);

}  // namespace tvn::test
