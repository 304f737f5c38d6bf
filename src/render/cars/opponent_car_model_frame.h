#pragma once

#include <array>
#include <cstdint>

#include "render/near/near_edge_slot.h"

// The screen-space frame the opponent car is built in: a clamped half vector between two
// projected points and its halves, quarters and eighths, from which the body and wheel quads are
// laid out. The ghost car's wheels use the same construction.
namespace tvn {

// F0 and F2 the clamped half vector, F1 and F3 the derived half vector, F4..F11 halved,
// quartered and eighthed values, F12 and F13 the midpoint.
using CarFrame = std::array<std::int32_t, 14>;

using CarQuad = std::array<NearEdgePoint, 4>;

CarFrame carFrame(const NearEdgePoint& s, const NearEdgePoint& t);

// The quad at (a, b) from the frame's midpoint.
CarQuad frameQuad(const CarFrame& frame, std::int32_t a, std::int32_t b);

// The two wheel quads between two projected points.
std::array<CarQuad, 2> carFrameQuads(const NearEdgePoint& s, const NearEdgePoint& t);

}  // namespace tvn
