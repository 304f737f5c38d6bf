#pragma once

#include "race/opponent/opponent_view_record.h"
#include "race/track/observer_transform.h"

namespace tvn {

// The opponent between two ticks, seen by `observer`: heights, body and distance words take
// the short way between the two records, and the corner offsets are blended in a common frame,
// so that a change of the camera's quadrant between the ticks does not make the car jump.
OpponentViewRecord blendOpponentViewRecords(const OpponentViewRecord& first,
                                            const OpponentViewRecord& second,
                                            const ObserverTransform& observer, double fraction);

}  // namespace tvn
