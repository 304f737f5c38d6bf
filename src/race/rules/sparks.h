#pragma once

#include <cstdint>

#include "race/rules/cockpit_effects_outputs.h"
#include "race/rules/cockpit_effects_state.h"
#include "race/rules/cockpit_step_input.h"

namespace tvn {

// Dust thrown up off the track and sparks on it: sets the sound words of sounds 6 and 1,
// moves and respawns the particle slots and lists the visible ones in `particles` (appended).
// Returns the cues: 6 for dust, 1 for sparks, each only while the wheels touch the ground.
SoundCueList stepSparks(const CockpitStepInput& input, CockpitEffectsState& state,
                        ParticleList& particles);

// Moves slots count-1 .. 0 and respawns the spent ones; the kind follows bit 7 of the off-track
// byte. With the wheels in the air every slot is parked instead.
void stepParticles(std::uint8_t count, const CockpitStepInput& input, CockpitEffectsState& state,
                   ParticleList& particles);

}  // namespace tvn
