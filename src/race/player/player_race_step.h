#pragma once

#include <vector>

#include "audio/custom_chip_write.h"
#include "race/player/player_car_state.h"
#include "race/track/track_records.h"

namespace tvn {

// The orientation, wheel contact, wheel height, car-frame velocity, drive word, gravity and
// suspension part of the player car's step. Fails with std::out_of_range "Motion transform
// selector outside coefficient block" before changing anything when a selector is 36 or more;
// wheel contact failures pass through.
void stepCarMotion(const PlayerStepInput& input, const PlayerStepTables& tables,
                   PlayerCarState& state);

// The whole player car step on the record copies: car motion, the crash sequence and its sound
// cues, then full driving (grip, heading, forces, resistance, integration) or coasting. Returns
// ten sample-start writes per sound cue, collision before hard landing. On failure the caller
// discards its copies.
std::vector<CustomChipWrite> stepPlayerRace(const PlayerStepInput& input,
                                            const PlayerStepTables& tables, PlayerCarState& state);

}  // namespace tvn
