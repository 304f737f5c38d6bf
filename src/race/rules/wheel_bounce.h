#pragma once

#include "race/rules/cockpit_effects_state.h"
#include "race/rules/cockpit_step_input.h"
#include "race/track/fixed_point_trig.h"

namespace tvn {

// Places the two front wheel sprites from the front wheel loads (through the quarter cosine
// table) or, for a wheel whose bounce bit is set, at the bottom of their travel. The bounce
// bits are used two per tick: bit 7 the left wheel, bit 6 the right, then shifted out.
void stepWheelBounce(const CockpitStepInput& input, const QuarterCosineTable& quarter,
                     CockpitEffectsState& state);

}  // namespace tvn
