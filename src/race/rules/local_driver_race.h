#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"

// A local championship's hooks around each of its races: each local driver's car keeps its own
// damage holes and control keys from race to race, and an unfinished race loses its time. The
// race start and the race exit call them; the rest of the championship is the session's.
// Each checks the championship's set-up first: std::invalid_argument "Local championship
// requires two through eight drivers" unless link mode is off, there are 1..7 additional local
// players and the division is at most 3.
namespace tvn {

// The set-up check alone.
void checkLocalChampionshipSetUp(const ChipRamImage& image);

// The driver whose race it is, 4..11: the set-up check, then std::invalid_argument "Invalid
// local player ID" when the driver is not one of the local drivers.
std::uint8_t currentLocalDriver(const ChipRamImage& image);

// Race start: the race's holes left become the current driver's.
void loadLocalDriverHoles(ChipRamImage& image);

// Race exit of a race with an opponent: the driver keeps the car's holes left, an unfinished
// race loses its time, and the race's holes left are put back.
void recordLocalDriverAfterRace(ChipRamImage& image);

// Exchanges the current driver's car block with the live one: loads it (load) or stores it back.
void swapLocalDriverCar(ChipRamImage& image, bool load);

}  // namespace tvn
