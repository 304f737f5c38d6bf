#pragma once

#include <cstdint>

#include "race/track/observer_transform.h"
#include "render/far/mountains.h"
#include "render/near/near_edge_slot.h"
#include "render/near/near_track_geometry_state.h"

// The horizon line and the mountain outlines: their screen points, and what they cost of the
// frame's fill budget before the track is painted.
namespace tvn {

// The point of the sky line at horizontal angle offset a (original view units before the final
// division by 4). Bit 7 of the horizon flag raises the line by 8.
NearEdgePoint horizonPoint(const ObserverTransform& transform, std::uint8_t horizonFlag,
                           std::int16_t a);

// Adds the horizon's and the mountains' edge costs to the fill counter and leaves their screen
// points in the state's vertex arrays (when a state is given; its padding is the view).
std::uint16_t chargeHorizonAndMountains(std::uint16_t counter, const MountainSet& mountains,
                                        std::uint16_t yaw, const ObserverTransform& transform,
                                        std::uint8_t horizonFlag, NearTrackGeometryState* state);

}  // namespace tvn
