#pragma once

#include "race/track/track_progress.h"
#include "race/track/track_progress_state.h"
#include "race/track/track_records.h"

namespace tvn {

// Places the car on the examined segment: its segment-frame position, lateral, along and road
// direction, and on curves its polar angle and radius. A curve of type 1 or 3 whose end is
// reached continues once into a following segment of type 4. Fails with "Track polar coordinate
// outside valid signed magnitude domain" and "Curved geometry type outside perspective table"
// (std::out_of_range); a database read outside the database fails with its read's message.
void locateOnSegment(const TrackProgressData& track, const TrackProgressCarWords& car,
                     TrackProgressState& state);

// Sets the edge flags from the lateral and starts or ends a fall off the road.
void classifyLateralZone(TrackProgressState& state);

}  // namespace tvn
