#pragma once

#include <cstdint>

#include "race/rules/cockpit_effects_outputs.h"
#include "race/rules/cockpit_effects_state.h"
#include "race/rules/cockpit_step_input.h"

namespace tvn {

// The damage of the cockpit strip for one tick: an impact raises the crack's target and grows
// it, a hard impact punches a hole (redrawn in its second form on the next tick),
// and every impact gives its sound. Returns the cues: 5 for a new hole, 4 for an impact.
// Only the pixels changed this tick are marked in the draw mask (cleared first).
SoundCueList stepDamage(const CockpitStepInput& input, CockpitEffectsState& state);

// Draws the crack column by column until the drawn count reaches the target; a full strip or a
// target run past 255 wrecks the car.
// Throws std::out_of_range "Damage strip draws above its admitted eight-row canvas" and
// std::runtime_error "Damage progression did not converge".
void growDamageStrip(const CockpitStepInput& input, CockpitEffectsState& state);

// Draws hole image (phase x 2) + (holes left & 1) at the column the holes-left count gives.
void punchDamageHole(const CockpitStepInput& input, CockpitEffectsState& state, std::uint8_t phase);

}  // namespace tvn
