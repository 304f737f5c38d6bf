#pragma once

#include <vector>

#include "render/far/far_track.h"
#include "render/near/near_draw_command.h"
#include "render/near/near_track_frame.h"

namespace tvn {

// Paints the far blocks from the farthest towards the near queue as quads of side A, side B
// and road, calling the painter-slot callback (when given) at its three places in every step.
void paintFarQueue(std::vector<NearTrackDrawCommand>& commands, const FarTrackFrame& frame,
                   const NearPainterRecord& record, const NearPainterSlotCallback& callback);

}  // namespace tvn
