/*
 * Works out where the sky line and the mountain outlines fall on the screen and adds the cost of
 * their edges to a 16-bit fill counter. The horizon is charged first and without condition; the
 * mountain lines follow in placement order until the counter reaches the fill limit. Given a
 * state, its vertex arrays act as a scratch area that each outline overwrites from entry 0, so
 * afterwards they hold the last placement's points over leftovers of earlier ones.
 */
#include "render/far/far_track_horizon.h"

#include <cstdlib>
#include <stdexcept>

#include "common/wrap.h"
#include "race/track/fixed_point_trig.h"
#include "render/far/mountains_projection.h"

namespace tvn {
namespace {

// Outline point i < 60 goes to lower vertex i, point 60..119 to upper vertex i - 60.
constexpr std::size_t kOutlinePointSlots = 120;

// The arithmetic shift rounds down for negative values too: -9 gives -2, where a division would
// give -1.
constexpr std::int32_t floorDiv8(std::int32_t value) {
    return value >> 3;
}

// The row clip's integer arithmetic on one axis: moves p along pq until its `along` coordinate
// is `to`, shifting the `across` coordinate. A pq without extent on that axis stays put: the
// horizon is never refused.
void clipAxis(std::int32_t& pAlong, std::int32_t& pAcross, std::int32_t qAlong,
              std::int32_t qAcross, std::int32_t to) {
    const std::int32_t across = wrapSigned16(qAcross - pAcross);
    const std::int32_t along = wrapSigned16(qAlong - pAlong);
    if (along == 0) {
        return;
    }
    const std::int32_t t = wrapSigned16(to - pAlong);
    // Only magnitudes go into the step. Its sign comes from `across`, so p shifts towards q, which
    // is the right way when `to` lies between p and q.
    const auto step = static_cast<std::int32_t>(clipStepMagnitude(
        static_cast<std::uint64_t>(std::abs(t)), static_cast<std::uint64_t>(std::abs(across)),
        static_cast<std::uint64_t>(std::abs(along))));
    pAlong = to;
    pAcross = wrapSigned16(pAcross + (across < 0 ? -step : step));
}

// If any of the slot's low four flags is set, the slot's own area is the cost. Otherwise the line
// is clipped to the view and costs 2 per row it spans plus 10: rows 60 and 70 give 30, and a level
// line gives 10.
std::uint16_t horizonCost(NearEdgePoint left, NearEdgePoint right, const NearViewPadding& view) {
    const NearPolygonSlot edge = buildEdgeSlot(left, right, view);
    if ((edge.flags & 0x0F) != 0) {
        return edge.area;
    }
    // p1 is the end with the larger y; at equal heights it is the left one.
    NearEdgePoint p1 = right.y > left.y ? right : left;
    NearEdgePoint p2 = right.y > left.y ? left : right;
    const std::int32_t top = -view.padTop;
    const std::int32_t bottom = 128 + view.padBottom;
    const auto toRow = [&](NearEdgePoint& p, const NearEdgePoint& q) {
        if (p.y < top) {
            clipAxis(p.y, p.x, q.y, q.x, top);
        } else if (p.y >= bottom) {
            // The end moves onto the border value itself, one past the last row: with no padding,
            // row 140 becomes 128, not 127.
            clipAxis(p.y, p.x, q.y, q.x, bottom);
        }
    };
    const std::int32_t leftColumn = -view.padX;
    const std::int32_t rightColumn = 256 + view.padX;
    const auto toColumn = [&](NearEdgePoint& p, const NearEdgePoint& q) {
        if (p.x < leftColumn) {
            clipAxis(p.x, p.y, q.x, q.y, leftColumn);
        } else if (p.x >= rightColumn) {
            clipAxis(p.x, p.y, q.x, q.y, rightColumn);
        }
    };
    // The order matters: the second end is clipped against the first one as already moved, and the
    // column clip works on the x values that the row clip has shifted. It also changes y, which
    // the cost is taken from.
    toRow(p1, p2);
    toRow(p2, p1);
    toColumn(p1, p2);
    toColumn(p2, p1);
    return static_cast<std::uint16_t>(2 * std::abs(p1.y - p2.y) + 10);
}

}  // namespace

// Turns the pair (a, lift) by the roll, divides by 4 and moves the origin to column 128, row 64.
// Without roll, offsets of -1280 and 1280 land near columns -192 and 448, well outside an unpadded
// view.
NearEdgePoint horizonPoint(const ObserverTransform& transform, std::uint8_t horizonFlag,
                           std::int16_t a) {
    // The pitch is rounded down before the sign changes, so an offset of 20 gives -2 but -20 gives
    // 3.
    std::int32_t lift = -floorDiv8(transform.pitchOffset);
    if ((horizonFlag & 0x80) == 0) {
        lift -= 8;
    }
    const std::int16_t b = wrapSigned16(lift);
    const std::int16_t sx =
        wrapSigned16(mulQ15(b, transform.rollSine) + mulQ15(a, transform.rollCosine));
    const std::int16_t sy =
        wrapSigned16(mulQ15(b, transform.rollCosine) - mulQ15(a, transform.rollSine));
    NearEdgePoint point;
    point.x = (sx >> 2) + 128;
    point.y = (sy >> 2) + 64;
    return point;
}

std::uint16_t chargeHorizonAndMountains(std::uint16_t counter, const MountainSet& mountains,
                                        std::uint16_t yaw, const ObserverTransform& transform,
                                        std::uint8_t horizonFlag, NearTrackGeometryState* state) {
    // Without a state the default padding applies, and no points are kept.
    const NearViewPadding view = state != nullptr
                                     ? NearViewPadding{state->padX, state->padTop, state->padBottom}
                                     : NearViewPadding{};
    // Outline lengths are checked before the first write to the state, so a refused outline leaves
    // its vertex arrays untouched.
    const MountainProjection projection = projectMountains(mountains, yaw, transform, view.padX);
    // The outline points take the 60 lower and 60 upper vertex slots: a longer outline does not
    // fit, whether or not this call keeps them.
    for (const MountainPlacementProjection& record : projection.placements) {
        if (record.vertices.size() > kOutlinePointSlots) {
            throw std::out_of_range("Mountain outline exceeds the vertex slots");
        }
    }
    const NearEdgePoint left = horizonPoint(transform, horizonFlag, -1280);
    const NearEdgePoint right = horizonPoint(transform, horizonFlag, 1280);
    if (state != nullptr) {
        // These entries do not last: an outline of three or more points overwrites entry 2, and
        // one of four or more also entry 3.
        state->lowerVertices[2].horizontal = left.x;
        state->lowerVertices[2].vertical = left.y;
        state->lowerVertices[3].horizontal = right.x;
        state->lowerVertices[3].vertical = right.y;
    }
    std::uint16_t c = static_cast<std::uint16_t>(counter + horizonCost(left, right, view));

    const std::uint16_t limit = nearFillLimit(view);
    for (const MountainPlacementProjection& record : projection.placements) {
        const std::vector<MountainScreenPoint>& points = record.vertices;
        if (state != nullptr) {
            for (std::size_t i = 0; i < points.size(); ++i) {
                NearVertex& vertex =
                    i < 60 ? state->lowerVertices.at(i) : state->upperVertices.at(i - 60);
                vertex.horizontal = points[i].x;
                vertex.vertical = points[i].y;
            }
        }
        for (const auto& line : mountains.shapes.at(record.shape).lines) {
            // The test comes before each line, so the line that crosses the limit is still charged
            // in full. The break leaves only this shape: later placements still store their points
            // but add no cost, as c no longer changes.
            if (c >= limit) {
                break;
            }
            const MountainScreenPoint& a = points.at(line[0]);
            const MountainScreenPoint& b = points.at(line[1]);
            const NearPolygonSlot edge = buildEdgeSlot(NearEdgePoint{a.x, a.y, 0.0, {}},
                                                       NearEdgePoint{b.x, b.y, 0.0, {}}, view);
            c = static_cast<std::uint16_t>(c + edge.area);
        }
    }
    return c;
}

}  // namespace tvn
