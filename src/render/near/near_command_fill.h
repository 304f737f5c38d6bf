#pragma once

#include <cstdint>
#include <vector>

#include "race/track/observer_transform.h"
#include "render/near/near_draw_command.h"
#include "render/track/track_renderer.h"
#include "render/viewport/viewport_raster.h"

namespace tvn {

// One crossing of a row with a command's outline, reused from row to row.
struct NearFillCrossing {
    double x = 0.0;
    double depth = 0.0;
};

// Fills an original-form near command at row centres between its outline crossings, with no
// depth test (the painter order decides). Under a shown ghost the pixels it fills also get
// the inverse depth of the road they show, so that the ghost can hide behind them. With an
// opponent depth above 0 (the widened views' draw lists carry one) a road or wall command keeps
// off the car's pixels except where its depth quads lie nearer than the car.
void fillNearCommand(const ViewportTarget& target, const NearTrackDrawCommand& command,
                     std::int32_t colour, const ObserverTransform& observer,
                     const TrackViewGhost& ghost, double opponentDepth,
                     std::vector<NearFillCrossing>& scratch);

}  // namespace tvn
