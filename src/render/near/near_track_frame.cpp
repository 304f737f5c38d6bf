/*
 * Builds the near track of a frame: three consecutive segments, starting at the observer's or the
 * next one, are projected into the vertex arrays of the geometry state and queued for drawing.
 * buildNearTrackFrame resets part of that state, then for a segment runs buildSegmentVertices, the
 * visibility pass and the queueing in this order, because the later steps work on the vertices the
 * earlier ones left. The first segment also gets boundary rays. Afterwards the last point is
 * carried to point 0, so the next segment builds from vertex offset 4 and shares that point.
 */
#include "render/near/near_track_frame.h"

#include <stdexcept>

#include "common/wrap.h"
#include "render/near/near_queue.h"
#include "render/near/near_segment_steps.h"
#include "render/near/near_track_points.h"

namespace tvn {
namespace {

// The most negative 16-bit height, so that NearVertex::hidden() holds for it.
constexpr std::int16_t kHidden = static_cast<std::int16_t>(0x8000);

NearViewPadding viewOf(const NearTrackGeometryState& state) {
    return NearViewPadding{state.padX, state.padTop, state.padBottom};
}

bool vertexInsideView(const NearVertex& vertex, const NearViewPadding& view) {
    return nearPointInsideView(vertex.horizontal, vertex.vertical, view);
}

// Whether the upper vertex over lower vertex j is raised when j is the first handled vertex
// of its side, or else whether the wall turns towards the view compared with the last one.
bool raisesUpperVertex(const NearTrackGeometryState& state, std::uint32_t j, int side) {
    // The mark is the offset of the side's last handled vertex. Offsets stay below 120, so bit 7
    // is free to mean that none has been handled yet.
    const std::uint8_t mark = state.sideMarks[side];
    const std::uint8_t sideChoice = state.head.block.edgeFlags;
    if ((mark & 0x80) != 0) {
        // Bit 1 of j is the side, so bit 1 of a nonzero sideChoice selects the side whose first
        // vertex is raised. With sideChoice 2, offset 2 gives (2 ^ 2) & 2 = 0 and is raised, while
        // offset 0 gives 2 and is not.
        return (state.raiseAll & 0x80) != 0 || (sideChoice != 0 && ((sideChoice ^ j) & 2) == 0);
    }
    std::int32_t previous = 0;
    // Marks 0 and 2 are the two vertices of point 0, and mark / 2 is then the side. Their angle
    // comes from sideAngles, which buildSegmentVertices saves before nearScreenPoint replaces the
    // angles with screen columns.
    if (mark < 4 && (state.raiseAll & 0x80) == 0) {
        previous = state.sideAngles[mark / 2];
    } else {
        previous = nearVertexAt(state, mark).horizontal;
    }
    const std::int32_t angle = wrapSigned16(nearVertexAt(state, j).horizontal);
    // The sides mirror each other: going from angle 300 to 250 gives 50 on side 0, which raises
    // the wall, and -50 on side 1, which does not. Equal angles raise on both sides.
    const std::int16_t d =
        side == 0 ? wrapSigned16(previous - angle) : wrapSigned16(angle - previous);
    return d >= 0;
}

}  // namespace

bool nearPointInsideView(std::int32_t x, std::int32_t y, const NearViewPadding& view) {
    // The padding moves the view's first column to 0, and a column left of it wraps to a large
    // unsigned value, so one compare covers both edges. With padX 0, x = -1 becomes 65535 and
    // fails against 256; with padX 32, x = 287 gives 319 and still passes against 320.
    const std::uint32_t u = static_cast<std::uint16_t>(x + view.padX);
    const std::uint32_t v = static_cast<std::uint16_t>(y + view.padTop);
    return u < static_cast<std::uint32_t>(2 * view.padX + 256) &&
           v < static_cast<std::uint32_t>(view.padTop + 128 + view.padBottom);
}

// Works in two passes: the first leaves view angles in the lower vertices, the second turns them
// into screen positions. They can't be merged, as raisesUpperVertex compares a vertex's angle with
// that of the one handled before it. The caller sets examinedSegment, firstOffset, startPoint and
// sideMarks beforehand.
void buildSegmentVertices(const TrackProgressData& track, NearTrackGeometryState& state) {
    TrackProgressState& head = state.head.block;
    head.geometry = loadSegmentGeometry(track.tables, head.examinedSegment);
    const SegmentGeometry& g = head.geometry;
    segmentCellOffset(track, head.examinedSegment, head);
    // The difference wraps at 256, so it stays a quadrant: 0x40 - 0xC0 gives 0x80.
    state.sectionQuadrant = wrap8((head.quadrantWord >> 8) - g.headingBits);
    head.relativeHeading =
        static_cast<std::uint16_t>((state.sectionQuadrant << 8) | (head.relativeHeading & 0xFF));
    // A vertex takes 2 of the offset range and a point has two vertices, so 120 fills the 60
    // entries of an array exactly. firstOffset must be a multiple of 4 to begin on side 0 of a
    // point.
    const std::uint32_t doubleLength = 2u * g.length;
    if (doubleLength < 4 || doubleLength > 120 || state.firstOffset % 4 != 0) {
        throw std::out_of_range("Near segment exceeds original coordinate buffer");
    }
    loadPointHeights(track, state);
    // Saves the heights of the point just before the first drawn one for extendBoundaryRays. This
    // has to happen between loading the heights and the loop below, which overwrites them with
    // kHidden. A startPoint below 4 has no point before it.
    if (state.startPoint != 0) {
        if (state.startPoint < 4) {
            throw std::out_of_range("Invalid near rendering loop index");
        }
        state.startHeights = {nearVertexAt(state, state.startPoint - 4u).height,
                              nearVertexAt(state, state.startPoint - 2u).height};
    }
    if ((state.opponentMode & 0x80) == 0) {
        state.reserved2 = 0;
    }
    const std::span<const std::uint8_t> db = track.tables.database;
    const std::uint32_t shape = databaseOffsetOf(g.shapeWord);
    const std::uint8_t first = nearDatabaseByte(db, shape);
    const bool reversed = g.reversedFlag != 0;
    // A vertex record takes 4 bytes. Forward reading starts at the first record and reversed
    // reading at the last: with first 5 and length 10 that is 12 or 48, which is 12 + 9 * 4. The
    // step below then runs up or down from there.
    state.shapeBase = reversed ? wrap8(g.length * 4 + 3 + first) : wrap8(first + 7);
    const PolarTables tables = polarTablesOf(track);
    const auto startPoint = static_cast<std::int8_t>(state.startPoint);

    for (std::uint32_t j = state.firstOffset; j < doubleLength; j += 2) {
        const int side = static_cast<int>((j >> 1) & 1);
        NearVertex& lower = nearVertexAt(state, j);
        // Every wall top of the segment starts hidden, over a hidden road vertex too: a top
        // left from an earlier frame must not be linked to this one's edges.
        nearVertexAt(state, j + 120).height = kHidden;
        // Skipping here leaves the side mark alone, so the next vertex of the side is compared
        // with the last handled one, not with a hidden one that has no fresh angle.
        if (lower.hidden()) {
            continue;
        }
        if (static_cast<std::int8_t>(j) < startPoint) {
            lower.height = kHidden;
            continue;
        }
        const std::int32_t step = reversed ? -2 * static_cast<std::int32_t>(j) : 2 * j;
        const NearPlanPoint p = readPlanPoint(db, shape, wrap8(state.shapeBase + step),
                                              state.sectionQuadrant, head.offsetX, head.offsetZ);
        // projectNearPlanPoint stores planDistance in the state and nearVerticalAngle reads it, so
        // the two calls stay together. The upper vertex below relies on the same distance.
        projectNearPlanPoint(lower, p, state, tables);
        nearVerticalAngle(lower, state, tables);
        // Angles are held divided by 8, so 0xC00 stands for 0x6000, or 135 degrees either side of
        // the view direction.
        const bool offAxis =
            (head.offTrack & 0x40) != 0 &&
            (wrapSigned16(lower.horizontal) >= 0xC00 || wrapSigned16(lower.horizontal) <= -0xC00);
        if (offAxis) {
            lower.height = kHidden;
        } else if (raisesUpperVertex(state, j, side)) {
            // The wall top stands over the same plan point and differs only in height, so just its
            // vertical angle is computed anew. It can go to the screen at once because later
            // comparisons read lower vertices.
            NearVertex& upper = nearVertexAt(state, j + 120);
            upper.height = kRaisedVertexHeight;
            upper.horizontal = lower.horizontal;
            upper.depthRatio = lower.depthRatio;
            upper.view = lower.view;
            nearVerticalAngle(upper, state, tables);
            nearScreenPoint(upper, state.head.transform);
        }
        // Reached for an off-axis vertex too: it is hidden, but its angle is fresh and serves the
        // next comparison.
        state.sideMarks[side] = static_cast<std::uint8_t>(j);
    }
    // Saves the last angles while horizontal still holds angles; the pass below replaces them with
    // columns.
    for (int side = 0; side < 2; ++side) {
        if ((state.sideMarks[side] & 0x80) != 0) {
            throw std::invalid_argument("Near segment has no processed side vertex");
        }
        state.sideAngles[side] =
            wrapSigned16(nearVertexAt(state, state.sideMarks[side]).horizontal);
    }
    // Starts at firstOffset because a carried point 0 is already on the screen, and a second
    // conversion would take its pixels for angles.
    for (std::uint32_t j = state.firstOffset; j < doubleLength; j += 2) {
        NearVertex& lower = nearVertexAt(state, j);
        if (!lower.hidden()) {
            nearScreenPoint(lower, state.head.transform);
        }
    }
    state.lastSideMark = state.sideMarks[0];
}

// A ray runs from a vertex of the first drawn point towards the point before it. The start of the
// ray's far end is interpolated at the observer's progress, then pushed on along the same screen
// line until it leaves the view. It needs the startHeights, sectionQuadrant and screen positions
// left by buildSegmentVertices, and it overwrites the vertices of the point before startPoint.
std::array<NearBoundaryRay, 4> extendBoundaryRays(const TrackProgressData& track,
                                                  NearTrackGeometryState& state) {
    std::array<NearBoundaryRay, 4> rays{};
    if (state.startPoint == 0) {
        return rays;
    }
    const TrackProgressState& head = state.head.block;
    const SegmentGeometry& g = head.geometry;
    const std::span<const std::uint8_t> db = track.tables.database;
    const std::uint32_t shape = databaseOffsetOf(g.shapeWord);
    const NearViewPadding view = viewOf(state);
    const PolarTables tables = polarTablesOf(track);
    // The high byte counts whole points and the low byte is a fraction of 256: 0x0340 is three
    // points and a quarter of the next.
    const std::int32_t h = head.progressAhead >> 8;
    const std::int32_t f = head.progressAhead & 0xFF;
    for (std::uint32_t r = 0; r < 4; ++r) {
        // Rays 0 and 1 are the road edges, 2 and 3 the wall tops. For startPoint 8, a is 8, 10,
        // 128, 130 and b is 4, 6, 124, 126.
        const std::uint32_t a = state.startPoint + (r >= 2 ? 120u : 0u) + 2 * (r & 1);
        const std::uint32_t b = a - 4;
        rays[r] = NearBoundaryRay{0, wrap8(static_cast<std::int32_t>(a)),
                                  wrap8(static_cast<std::int32_t>(b))};
        const NearVertex& va = nearVertexAt(state, a);
        if ((r >= 2 && va.hidden()) || !vertexInsideView(va, view)) {
            continue;
        }
        rays[r].used = 1;
        NearVertex& vb = nearVertexAt(state, b);
        vb.height = r < 2 ? state.startHeights[r & 1] : kRaisedVertexHeight;
        const std::int32_t c = nearDatabaseByte(db, shape);
        state.shapeBase = wrap8(c + 7);
        const std::int32_t e = static_cast<std::int32_t>(r & 1);
        std::uint8_t k1 = 0;
        std::uint8_t k2 = 0;
        // k1 and k2 address the same side of two neighbouring points, 8 bytes apart. With c 5, h 2
        // and e 1 they are 32 and 40. Reversed records count down: with pointCount 6, h 1, e 0 and
        // c 5, back is 4 and they are 56 and 48.
        if (g.reversedFlag == 0) {
            k1 = wrap8(((2 * h) | e) * 4 + 7 + c);
            k2 = wrap8(((2 * h) | e) * 4 + c + 15);
        } else {
            const std::int32_t back = wrap8(~h + g.pointCount);
            k1 = wrap8((back * 2 - e) * 4 + 0x13 + c);
            k2 = wrap8(back * 8 - ((4 * e) | 8) + 0x13 + c);
        }
        const NearPlanPoint p1 =
            readPlanPoint(db, shape, k1, state.sectionQuadrant, head.offsetX, head.offsetZ);
        const NearPlanPoint p2 =
            readPlanPoint(db, shape, k2, state.sectionQuadrant, head.offsetX, head.offsetZ);
        if (r < 2) {
            // f << 7 is f / 256 as a Q15 factor, and even f = 255 fits a signed word. Between
            // heights 100 and 140, f = 128 gives 120.
            const std::int16_t rise = wrapSigned16(va.height - vb.height);
            vb.height = wrapSigned16(vb.height + mulQ15(rise, wrapSigned16(f << 7)));
        }
        const NearPlanPoint base = (state.rayBase & 0x80) != 0 ? p2 : p1;
        const NearPlanPoint along{wrapSigned16(((f * wrapSigned16(p2.x - p1.x)) >> 8) + base.x),
                                  wrapSigned16(((f * wrapSigned16(p2.z - p1.z)) >> 8) + base.z)};
        projectNearPlanPoint(vb, along, state, tables);
        nearVerticalAngle(vb, state, tables);
        if (!vb.hidden()) {
            nearScreenPoint(vb, state.head.transform);
        }
        if (!vertexInsideView(vb, view)) {
            continue;
        }
        std::int32_t sx = wrapSigned16(vb.horizontal - va.horizontal);
        std::int32_t sy = wrapSigned16(vb.vertical - va.vertical);
        // When both ends fall on the same pixel the ray has no direction, and the loop below would
        // not move. A step of one row makes it leave the view.
        if (sx == 0 && sy == 0) {
            sy = 1;
        }
        const double dd = vb.depthRatio - va.depthRatio;
        std::uint32_t steps = 0;
        while (vertexInsideView(vb, view)) {
            if (++steps > 65'536) {
                throw std::runtime_error("Near boundary ray did not exit viewport");
            }
            vb.horizontal = wrapSigned16(vb.horizontal + sx);
            vb.vertical = wrapSigned16(vb.vertical + sy);
            // The depth ratio advances with the screen steps and is held above zero, since a long
            // ray with a falling ratio would otherwise pass it.
            vb.depthRatio = std::max(1e-9, vb.depthRatio + dd);
        }
    }
    return rays;
}

NearTrackFrame buildNearTrackFrame(const TrackProgressData& track,
                                   std::span<const std::uint8_t, 100> linkFlags,
                                   const NearTrackFrameInputs& inputs,
                                   NearTrackGeometryState& state) {
    const std::uint32_t count = track.tables.segmentCount;
    if (count < 1 || count > 100) {
        throw std::invalid_argument("Near frame requires a loaded track");
    }
    state.head.block = inputs.head;
    state.head.transform = inputs.transform;
    state.firstOffset = 0;
    state.startPoint = inputs.head.aheadStep1;
    state.carryControl = 0;
    state.secondSegment = 0;
    state.opponentMode = inputs.opponentMode;
    state.sideMarks = {0x80, 0x80};
    TrackProgressState& head = state.head.block;
    head.examinedSegment = head.carSegment;
    // A word with bit 15 set means the drawing starts in the next segment, keeping only the
    // fraction: 0xFF40 becomes 0x0040. On a track of 100 segments, 99 is followed by 0.
    if (static_cast<std::int16_t>(head.progressAhead) < 0) {
        head.examinedSegment = wrap8((head.examinedSegment + 1u) % count);
        head.progressAhead &= 0x00FF;
    }

    NearTrackFrame frame;
    frame.padX = state.padX;
    frame.padTop = state.padTop;
    frame.padBottom = state.padBottom;
    const bool widened = state.padX != 0 || state.padTop != 0 || state.padBottom != 0;
    frame.blocks.resize(widened ? 92 : 48);
    frame.opponentSegment = inputs.opponentSegment;
    frame.opponentPoint = inputs.opponentPoint;
    frame.opponentWord = inputs.opponentWord;
    // Covers an opponent one segment behind a first segment that is drawn from its start. Offset 0
    // belongs to the unused block 0, ahead of any queued one. Adding count before subtracting 1
    // keeps the sum from going below zero for segment 0.
    if ((head.progressAhead >> 8) == 0 &&
        (head.examinedSegment + count - 1) % count == inputs.opponentSegment) {
        frame.opponentQueueOffset = 0;
    }
    const NearRaiseCallback raise = [&](std::uint32_t j) { raiseUpperVertex(track, state, j); };
    for (int i = 0; i < 3; ++i) {
        buildSegmentVertices(track, state);
        runVisibilityPass(state, linkFlags[head.examinedSegment], frame, raise);
        // The rays depend on startPoint, which is cleared below once the first segment is queued.
        if (i == 0) {
            queueBoundaryRays(state, extendBoundaryRays(track, state), frame);
        }
        queueSegment(state, frame, i == 0);
        frame.segmentVisited[head.examinedSegment] = 1;
        if (i == 0) {
            // From here on point 0 is the carried one, so building starts at the second point and
            // no leading points are hidden.
            state.firstOffset = 4;
            state.startPoint = 0;
        }
        carryLastPoint(state);
        head.examinedSegment = wrap8((head.examinedSegment + 1u) % count);
        if (i == 1) {
            state.secondSegment = 1;
        }
    }
    // queueEnd starts at 32 because block 0 is unused, so it is left out of the count: a queueEnd
    // of 352 means 10 entries.
    frame.entryCount = static_cast<std::uint16_t>((frame.queueEnd - 32) / 32);
    frame.nextSegment = head.examinedSegment;
    return frame;
}

}  // namespace tvn
