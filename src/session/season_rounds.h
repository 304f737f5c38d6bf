#pragma once

#include "common/chip_ram_image.h"

// The rounds of a season: twelve drivers in four divisions of three, six rounds, one fixture
// per division and round. The player (driver 11) races the fixtures of their own division; the
// original random generator decides every other race. Every step works on the image in place,
// in the original's order, because the competition pages, the save menu and the race start-up
// read the same bytes. Failures are std::invalid_argument; a check throws before the step it
// guards, and bytes written by earlier steps of the same operation stay written.
namespace tvn {

// The Competition choice without local players: "Invalid native season context" unless the
// division is 0..3 and the league 0 or 11; then the league record is encoded and the rounds
// and the round's clocks are set up. "Native seasons require one local player" with local
// players or in link mode.
void startSeason(ChipRamImage& image);

// Runs the rounds the player sits out until the player has a fixture: true with the fixture
// set up (opponent, track, records); false, with the round back at 0, when the season's rounds
// are used up. "Invalid original season round" for a round above 5, "Invalid season division"
// for a division above 3.
bool findPlayerFixture(ChipRamImage& image);

// The races of the current round in all divisions, the player's decided by its finish flags.
void runSeasonRound(ChipRamImage& image);

// One race between the two drivers of the fixture being processed.
void decideSeasonRace(ChipRamImage& image);

// The standings of the division being processed, sorted by points, then wins, then a
// generator step.
void sortDivisionStandings(ChipRamImage& image);

// The current round's fixture of the division being processed.
void prepareSeasonPairing(ChipRamImage& image);

// The round and its counters up by one.
void advanceSeasonRound(ChipRamImage& image);

// Plays the remaining rounds with the player losing every fixture and the opponent taking the
// fastest lap. "Season forfeit requires one local player" with local players or in link mode.
void forfeitSeason(ChipRamImage& image);

}  // namespace tvn
