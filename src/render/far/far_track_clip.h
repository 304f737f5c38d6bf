#pragma once

#include <cstddef>
#include <cstdint>

#include "render/far/far_track.h"

// The widened views draw far pieces that the original view never reaches: the far track runs on
// round the whole stream, and a piece may join a point in sight to one behind the observer. A
// camera sees such a piece only where it lies at depth 1 or more, so the piece is cut there, as
// the track mesh is cut, instead of being drawn as a band across the picture from the point's
// screen angle behind the observer.
namespace tvn {

// The point where the edge from `inSight` (view depth 1 or more) to `beyond` (nearer than depth
// 1) meets depth 1, as a far vertex: its height and view point taken along the edge, depth ratio
// 1, and its screen position by the far track's own rules. The plan offset of such a point is a
// fraction of the far track's half units and always small (its depth is 1), so it is scaled up
// by a power of two before the polar tables see it: their angles follow the ratio of the two
// components, which the whole half units would give only to within several degrees.
NearVertex farDepthLimitVertex(const NearVertex& inSight, const NearVertex& beyond,
                               const NearTrackHead& head, const PolarTables& tables);

// True when a corner of the piece joining far vertex entries p - 2, p - 1 (its near end) to
// p, p + 1 (its far end) lies nearer than depth 1.
bool farPieceReachesDepthLimit(const FarTrackFrame& far, std::size_t p);

// That piece, whose block sits at queue offset `offset`, cut at depth 1. The edges the cut makes
// are charged to the frame's fill budget as they are built; edges wholly in sight are the
// queue's own.
FarClippedPiece clipFarPiece(FarTrackFrame& far, const PolarTables& tables, std::uint32_t offset,
                             std::size_t p);

}  // namespace tvn
