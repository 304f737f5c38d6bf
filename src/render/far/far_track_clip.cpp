#include "render/far/far_track_clip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "common/wrap.h"
#include "render/near/near_track_points.h"

namespace tvn {
namespace {

// The polar tables are indexed by the ratio of the smaller magnitude to the larger one; 8,191
// keeps both a scaled point's components and its plan distance inside their signed 16 bits.
constexpr double kScaledMagnitude = 8191.0;

// The largest power of two (from 2^10 down to 2^-3) that keeps `largest` within it.
int scaleShift(double largest) {
    int shift = 10;
    while (shift > -3 && std::ldexp(largest, shift) > kScaledMagnitude) {
        --shift;
    }
    return shift;
}

std::int16_t scaledBy(double value, int shift) {
    return static_cast<std::int16_t>(std::lround(std::ldexp(value, shift)));
}

bool inSight(const NearVertex& vertex) {
    return vertex.view.z >= 1.0;
}

// A corner of a piece's outline: entry `entry` of the lower or the upper vertex vector.
struct Corner {
    bool upper = false;
    std::size_t entry = 0;
};

// The queued edge between two corners of an outline: slot `slot` of block `block`, running from
// the first corner to the second, or the other way when `reversed`.
struct QueuedEdge {
    std::size_t block = 0;
    std::uint8_t slot = 0;
    bool reversed = false;
};

// An outline as the queue draws it: four corners in turn and the edge from each to the next.
struct Outline {
    std::array<Corner, 4> corners;
    std::array<QueuedEdge, 4> edges;
};

class PieceCutter {
public:
    PieceCutter(FarTrackFrame& far, const PolarTables& tables, std::uint32_t offset, std::size_t p)
        : far_(far), tables_(tables), offset_(offset), b_(offset / 32), p_(p) {}

    // The outlines of side A, side B and the road, in the corner order of the queue's slots
    // (side A: b.4, b.2, d.4, b.0; side B: b.5, b.3, d.5, b.1; road: b.6, b.1, d.6, b.0).
    FarClippedPiece cut() {
        const std::size_t d = b_ - 1;
        const std::size_t p = p_;
        FarClippedPiece piece;
        piece.offset = offset_;
        const Corner farA{false, p};
        const Corner farB{false, p + 1};
        const Corner nearA{false, p - 2};
        const Corner nearB{false, p - 1};
        Outline sideA;
        sideA.corners = {farA, Corner{true, p}, Corner{true, p - 2}, nearA};
        sideA.edges = {QueuedEdge{b_, 4, false}, QueuedEdge{b_, 2, false}, QueuedEdge{d, 4, true},
                       QueuedEdge{b_, 0, true}};
        Outline sideB;
        sideB.corners = {farB, Corner{true, p + 1}, Corner{true, p - 1}, nearB};
        sideB.edges = {QueuedEdge{b_, 5, true}, QueuedEdge{b_, 3, false}, QueuedEdge{d, 5, false},
                       QueuedEdge{b_, 1, true}};
        Outline road;
        road.corners = {farA, farB, nearB, nearA};
        road.edges = {QueuedEdge{b_, 6, true}, QueuedEdge{b_, 1, false}, QueuedEdge{d, 6, false},
                      QueuedEdge{b_, 0, true}};
        piece.outlines = {outline(sideA), outline(sideB), outline(road)};
        const QueuedEdge cross{b_, 6, false};
        piece.crossLine = edgeInSight(cross, vertex({false, p + 1}), vertex({false, p}))
                              .value_or(NearPolygonSlot{});
        return piece;
    }

private:
    const NearVertex& vertex(const Corner& corner) const {
        const std::vector<NearVertex>& vertices =
            corner.upper ? far_.upperVertices : far_.lowerVertices;
        return vertices.at(corner.entry);
    }

    const NearPolygonSlot& queued(const QueuedEdge& edge) const {
        return far_.blocks.at(edge.block).slots.at(edge.slot);
    }

    NearVertex cutBetween(const NearVertex& a, const NearVertex& b) const {
        return inSight(a) ? farDepthLimitVertex(a, b, far_.state.head, tables_)
                          : farDepthLimitVertex(b, a, far_.state.head, tables_);
    }

    // The queued edge from `from` to `to` (the slot's own direction) as far as it lies in
    // sight: the queue's slot when all of it does, none when nothing does, else a new edge to
    // where it meets depth 1, built once for every outline that has it.
    std::optional<NearPolygonSlot> edgeInSight(const QueuedEdge& edge, const NearVertex& from,
                                               const NearVertex& to) {
        if (inSight(from) && inSight(to)) {
            return queued(edge);
        }
        if (!inSight(from) && !inSight(to)) {
            return std::nullopt;
        }
        const std::size_t key = (edge.block == b_ ? 7 : 0) + edge.slot;
        if (!cut_[key].has_value()) {
            const NearVertex cut = cutBetween(from, to);
            const NearPolygonSlot& slot = queued(edge);
            cut_[key] = inSight(from)
                            ? farEdgeSlot(far_, from, cut, slot.queueOffset, slot.slotNumber)
                            : farEdgeSlot(far_, cut, to, slot.queueOffset, slot.slotNumber);
        }
        return cut_[key];
    }

    // Sutherland-Hodgman against depth 1: every edge as far as it lies in sight, and from
    // each point where the outline leaves sight an edge along depth 1 to where it comes back.
    std::vector<NearPolygonSlot> outline(const Outline& shape) {
        std::vector<NearPolygonSlot> slots;
        for (const Corner& corner : shape.corners) {
            if (vertex(corner).hidden()) {
                return slots;  // no wall raised there: nothing to draw, as in the queue
            }
        }
        struct Crossing {
            NearVertex at;
            bool leaving = false;
        };
        std::vector<Crossing> crossings;
        for (std::size_t i = 0; i < 4; ++i) {
            const NearVertex& a = vertex(shape.corners[i]);
            const NearVertex& b = vertex(shape.corners[(i + 1) % 4]);
            const QueuedEdge& edge = shape.edges[i];
            const std::optional<NearPolygonSlot> part =
                edge.reversed ? edgeInSight(edge, b, a) : edgeInSight(edge, a, b);
            if (part.has_value()) {
                slots.push_back(*part);
            }
            if (inSight(a) != inSight(b)) {
                crossings.push_back({cutBetween(a, b), inSight(a)});
            }
        }
        for (std::size_t k = 0; k < crossings.size(); ++k) {
            if (crossings[k].leaving) {
                const Crossing& back = crossings[(k + 1) % crossings.size()];
                slots.push_back(farEdgeSlot(far_, crossings[k].at, back.at, offset_, 7));
            }
        }
        return slots;
    }

    FarTrackFrame& far_;
    const PolarTables& tables_;
    std::uint32_t offset_;
    std::size_t b_;
    std::size_t p_;
    // The cut edges of this block (slots 7..13) and of the one before it (0..6).
    std::array<std::optional<NearPolygonSlot>, 14> cut_{};
};

}  // namespace

NearVertex farDepthLimitVertex(const NearVertex& inSight, const NearVertex& beyond,
                               const NearTrackHead& head, const PolarTables& tables) {
    const double s = (1.0 - inSight.view.z) / (beyond.view.z - inSight.view.z);
    const double x = inSight.view.x + s * (beyond.view.x - inSight.view.x);
    NearVertex vertex;
    vertex.height = static_cast<std::int16_t>(
        std::lround(inSight.height + s * (beyond.height - inSight.height)));
    const auto eye = static_cast<std::int16_t>(head.block.eyeHeight);
    const std::int16_t e = wrapSigned16(eye - vertex.height);
    vertex.depthRatio = 1.0;
    vertex.view = RenderPoint{x, e / 64.0, 1.0};

    // The plan offset in half units, turned back from the view by the heading.
    const std::uint16_t yaw = head.block.quadrantHeading;
    const double theta = yaw * std::numbers::pi / 32768.0;
    const double a = 8.0 * (x * std::cos(theta) + std::sin(theta));
    const double b = 8.0 * (std::cos(theta) - x * std::sin(theta));
    // Across from the plan offset alone, so that the wall top above the point, at the same
    // plan offset, takes the same column, as the far track's raised vertices do.
    const double plane = std::max(std::abs(a), std::abs(b));
    const int planShift = scaleShift(plane);
    const PolarResult plan = farPolar(scaledBy(a, planShift), scaledBy(b, planShift), tables);
    vertex.horizontal = farHorizontalAngle(plan.angle, yaw);
    const int shift = scaleShift(std::max(plane, std::abs(e / 8.0)));
    const PolarResult ground =
        shift == planShift ? plan : farPolar(scaledBy(a, shift), scaledBy(b, shift), tables);
    const auto u = static_cast<std::int16_t>(std::floor(std::ldexp(e, shift) / 8.0));
    vertex.vertical = farVerticalAngle(u, ground.distance, head.transform.pitchOffset, tables);
    nearScreenPoint(vertex, head.transform);
    return vertex;
}

bool farPieceReachesDepthLimit(const FarTrackFrame& far, std::size_t p) {
    for (std::size_t entry = p - 2; entry <= p + 1; ++entry) {
        if (!inSight(far.lowerVertices.at(entry))) {
            return true;
        }
    }
    return false;
}

FarClippedPiece clipFarPiece(FarTrackFrame& far, const PolarTables& tables, std::uint32_t offset,
                             std::size_t p) {
    return PieceCutter(far, tables, offset, p).cut();
}

}  // namespace tvn
