/*
 * Prepares the vertices of a segment for the queue. loadPointHeights fills in lower vertex heights
 * and decides which points are hidden, raiseUpperVertex projects a single wall top on demand, and
 * carryLastPoint moves a finished segment's last point to point 0 for its successor. They share
 * state.head and the vertex array, so the carry has to happen while the finished segment's
 * geometry and vertices are still in place.
 */
#include "render/near/near_segment_steps.h"

#include <cstdlib>
#include <stdexcept>

#include "render/near/near_track_points.h"

namespace tvn {
namespace {

constexpr std::int16_t kHidden = static_cast<std::int16_t>(0x8000);

std::uint8_t pointByte(std::span<const std::uint8_t> db, const SegmentGeometry& g,
                       std::uint32_t n) {
    const std::uint32_t piece = databaseOffsetOf(g.pieceAWord);
    const bool twoBytes = (g.pieceAByte & 0x80) != 0;
    // Records are one or two bytes long, and the first byte is the one read: point 5 is at 5 or at
    // 10.
    return nearDatabaseByte(db, piece + (twoBytes ? 2 * n : n));
}

}  // namespace

void loadPointHeights(const TrackProgressData& track, NearTrackGeometryState& state) {
    TrackProgressState& head = state.head.block;
    const SegmentGeometry& g = head.geometry;
    const std::span<const std::uint8_t> db = track.tables.database;
    const std::int32_t drawn = head.aheadPointWord1;  // sectionsDrawn
    // Below 46 drawn sections the shortfall lets points without bit 7 stay visible: after 40, the
    // points 0 to 5 of this segment are kept regardless.
    const std::int32_t m = drawn < 46 ? 46 - drawn : 0;
    head.aheadPointWord1 = static_cast<std::uint16_t>(head.aheadPointWord1 + g.pointCount);

    const std::uint32_t t = g.lastPointOffset;
    if (t % 4 != 0 || t > 119) {
        throw std::out_of_range("Near flag cross-section outside array");
    }
    state.pointFlags[t / 4] = head.examinedSegment == state.startSegment ? 1 : 0;
    state.firstFlagged = state.firstOffset != 0 ? 1 : 0;

    const auto height = [&](int side, std::uint32_t n) {
        return static_cast<std::int16_t>(pointHeight(db, g, side, n));
    };
    for (std::uint32_t j = state.firstOffset; j <= t; j += 4) {
        const std::uint32_t n = j / 4;
        const std::uint8_t f = pointByte(db, g, n);
        if ((f & 0x80) != 0) {
            state.pointFlags[n] = 0;
        }
        // The first and last points are exempt because neighbouring segments join there.
        if ((f & 0x80) == 0 && !(j == 0 || j == t || n < static_cast<std::uint32_t>(m))) {
            nearVertexAt(state, j + 2).height = kHidden;
            nearVertexAt(state, j).height = kHidden;
        } else {
            const std::int16_t h = height(0, n);
            nearVertexAt(state, j).height = h;
            if ((state.pointFlags[n] & 0x80) == 0 && j >= 4) {
                const std::int16_t previous = nearVertexAt(state, j - 4).height;
                bool known = true;
                std::int16_t h0 = previous;
                // A negative height means the neighbour was hidden above, so its real height is
                // read from the database again instead of comparing with the marker.
                if (previous < 0) {
                    known = state.secondSegment != 0;
                    if (known) {
                        h0 = height(0, n - 1);
                    }
                }
                const auto step = static_cast<std::int16_t>(h - h0);
                // A rise from 300 to 1000 is a step of 700 and sets 0x20, which queueSegment
                // copies into the block and markOpponentOffset reads.
                if (known && std::abs(std::int32_t{step}) >= 640) {
                    state.pointFlags[n] |= 0x20;
                }
            }
            nearVertexAt(state, j + 2).height = height(1, n);
        }
        if ((g.pieceAByte & 0x80) != 0) {
            state.firstFlagged = static_cast<std::uint8_t>(n + 1);
        }
    }
    // Runs after the loop because it overrides the flag and heights the loop has just given the
    // last point.
    if ((pointByte(db, g, t / 4) & 0x80) != 0) {
        state.pointFlags[t / 4] = 0x80;
        if (static_cast<std::uint32_t>(m) <= g.pointCount) {
            nearVertexAt(state, t + 2).height = kHidden;
            nearVertexAt(state, t).height = kHidden;
        }
    }
}

void raiseUpperVertex(const TrackProgressData& track, NearTrackGeometryState& state,
                      std::uint32_t offset) {
    if ((offset & 1) != 0 || offset >= 120) {
        throw std::out_of_range("Invalid near lower vertex index");
    }
    const TrackProgressState& head = state.head.block;
    const SegmentGeometry& g = head.geometry;
    const std::span<const std::uint8_t> db = track.tables.database;
    const std::uint32_t shape = databaseOffsetOf(g.shapeWord);
    state.shapeBase = static_cast<std::uint8_t>(nearDatabaseByte(db, shape) + 7);
    // Each vertex takes four bytes in the shape, so offset 10 reads 20 past the base. A reversed
    // segment counts from the end: with length 4, offsets 0, 2, 4 and 6 read 12, 8, 4 and 0. The
    // index is then cut to a byte.
    const std::uint32_t k = g.reversedFlag != 0 ? state.shapeBase + 4u * g.length - 4 - 2 * offset
                                                : state.shapeBase + 2 * offset;
    const NearPlanPoint p = readPlanPoint(db, shape, static_cast<std::uint8_t>(k),
                                          state.sectionQuadrant, head.offsetX, head.offsetZ);
    NearVertex& upper = nearVertexAt(state, offset + 120);
    upper.height = kRaisedVertexHeight;
    const PolarTables tables = polarTablesOf(track);
    projectNearPlanPoint(upper, p, state, tables);
    nearVerticalAngle(upper, state, tables);
    nearScreenPoint(upper, state.head.transform);
}

void carryLastPoint(NearTrackGeometryState& state) {
    // n is the offset just past the point to carry. A lastSideMark of 16 gives 20, so vertices 16,
    // 18, 136 and 138 become 0, 2, 120 and 122.
    const std::uint32_t n = (state.lastSideMark & 0x80) != 0
                                ? state.head.block.geometry.doubleLength
                                : state.lastSideMark + 4u;
    if ((state.carryControl & 0x80) != 0) {
        // Nothing is carried, so loadPointHeights has to compute point 0 itself.
        state.firstOffset = 0;
        return;
    }
    if (n < 4) {
        throw std::out_of_range("Near coordinate carry underflows");
    }
    nearVertexAt(state, 2) = nearVertexAt(state, n - 2);
    nearVertexAt(state, 122) = nearVertexAt(state, n + 118);
    nearVertexAt(state, 0) = nearVertexAt(state, n - 4);
    nearVertexAt(state, 120) = nearVertexAt(state, n + 116);
    state.sideMarks = {0x00, 0x02};
}

}  // namespace tvn
