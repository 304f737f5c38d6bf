#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"

// The cockpit panel's read-outs, drawn the original way into the display buffer pair of an
// image by the cockpit text routine, from the race bytes of that image.
namespace tvn {

// The race timer: entry `entry` (0..23) of the three clock tables as m:ss (and .hh when bit 7
// of `flags` is set, else two blank cells) at timer position `position` (0..3).
// std::invalid_argument "Cockpit timer outside original table" before anything is drawn.
void drawCockpitTimer(ChipRamImage& image, std::uint8_t flags, std::uint8_t position,
                      std::uint8_t entry);

// The same with a time of its own: the clock tables hold it at `entry` only while it is drawn.
void drawCockpitTimerValue(ChipRamImage& image, std::uint8_t minutes, std::uint8_t seconds,
                           std::uint8_t hundredths, std::uint8_t flags, std::uint8_t position,
                           std::uint8_t entry);

void drawLapReadout(ChipRamImage& image);
void drawBoostReadout(ChipRamImage& image);
// The distance to the opponent, every fourth half tick, and the position lamp with it while the
// race runs.
void drawDistanceReadout(ChipRamImage& image);
// The speed bar on line 174 (and its copies): only the pixels between the last drawn value and
// the new one change.
void drawSpeedBar(ChipRamImage& image);

// Lamp states: 7 lit, anything else dark.
void setPositionLamp(ChipRamImage& image, std::uint8_t state);
void setTimingLamp(ChipRamImage& image, std::uint8_t state);

// The panel as a race starts: the text colours, the text state cleared, the two labels and both
// lamps dark.
void initialiseCockpitReadouts(ChipRamImage& image);

// What the read-outs read, from the live race image into a private panel image.
void copyCockpitReadoutState(ChipRamImage& target, const ChipRamImage& source);

}  // namespace tvn
