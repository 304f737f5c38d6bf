#pragma once

#include <cstdint>

#include "render/near/near_track_geometry_state.h"
#include "render/viewport/render_coordinates.h"

// One outline edge of the near track's queue, clipped against the view the way the original
// clips it, with its share of the fill budget.
namespace tvn {

// The view an edge is tested against: columns -padX .. 255 + padX, rows -padTop ..
// 127 + padBottom. All 0 is the original 256x128 view.
struct NearViewPadding {
    std::int32_t padX = 0;
    std::int32_t padTop = 0;
    std::int32_t padBottom = 0;
};

struct NearEdgePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    double depthRatio = 0.0;
    RenderPoint view;

    friend bool operator==(const NearEdgePoint&, const NearEdgePoint&) = default;
};

struct NearPolygonSlot {
    NearEdgePoint endA;
    NearEdgePoint endB;
    NearEdgePoint clippedA;  // belongs to the end with the larger y
    NearEdgePoint clippedB;
    std::uint8_t visible = 0;
    // Bit 6: the ends were exchanged. Bit 7 with bits 3 (left), 2 (right), 1 (above) and
    // 0 (below): the edge lies wholly beyond the view on those sides.
    std::uint8_t flags = 0x80;
    std::uint16_t queueOffset = 0;
    std::uint8_t slotNumber = 0;
    std::uint16_t area = 0;  // 2 x rows spanned inside the view + 10

    friend bool operator==(const NearPolygonSlot&, const NearPolygonSlot&) = default;
};

// Fill budget of a frame: 9,000 for the original view, growing with the view's area up to
// 60,000.
std::uint16_t nearFillLimit(const NearViewPadding& view);

// A vertex as an edge end: its screen position from the low 16 bits, sign-extended.
NearEdgePoint nearEdgePointOf(const NearVertex& vertex);

// How far a clipped end moves across, from the magnitudes of the distance to the clip line
// (t), of the edge's extent across (x) and along (y, non-zero): |x| * |t| / |y| through the
// original's 16-bit fraction, exact where one of them decides it alone.
std::uint64_t clipStepMagnitude(std::uint64_t t, std::uint64_t x, std::uint64_t y);

// Moves p along pq onto row `row` with the original's integer arithmetic.
void clipToRow(NearEdgePoint& p, const NearEdgePoint& q, std::int32_t row);

NearPolygonSlot buildEdgeSlot(const NearEdgePoint& a, const NearEdgePoint& b,
                              const NearViewPadding& view);

}  // namespace tvn
