/*
 * Turns the projected vertices of a segment into outline edges, kept in blocks spaced 32 apart in
 * queue offset, with frame.queueEnd as the write position. For one segment runVisibilityPass has
 * to run before queueSegment: it sets the 0x40 point flags that queueSegment reads, and it patches
 * the preceding segment's last block through the not yet advanced queueEnd. Edges go through
 * storeQueueSlot, which charges them to one budget for the frame, so those queued earlier win when
 * it runs out. While passing the opponent's point, queueSegment also fixes where that car is
 * painted.
 */
#include "render/near/near_queue.h"

#include <cstdlib>
#include <stdexcept>

#include "common/wrap.h"
#include "render/track/track_face_colours.h"

namespace tvn {
namespace {

const NearVertex& queuedVertex(const NearTrackGeometryState& state, std::uint32_t offset) {
    // Offsets 0 to 118 are lower vertices and 120 to 238 the upper ones, each 120 above its
    // partner. A negative offset turns into a huge unsigned value and is refused here too.
    if ((offset & 1) != 0 || offset >= 240) {
        throw std::out_of_range("Near vertex byte index outside buffers");
    }
    return nearVertexAt(state, offset);
}

// Accepts one to thirty points of four offset units each. The upper limit keeps the largest
// access, point offset 116 plus 122, at 238 and so inside the range of queuedVertex.
bool completeCrossSections(std::uint32_t doubleLength) {
    return doubleLength >= 4 && doubleLength <= 120 && doubleLength % 4 == 0;
}

// Far to the side the road's lower edge is pushed down, the way the original flattens the
// view's outer columns.
void pushDownFarSides(NearVertex& vertex, std::int32_t padX) {
    // With padX 0, a horizontal of 328 lies 200 from 128, so e is 40 and the vertical grows by 5;
    // up to a distance of 160 nothing changes.
    const std::int32_t e =
        wrapSigned16(std::abs(wrapSigned16(vertex.horizontal) - 128) - padX - 160);
    if (e >= 0) {
        vertex.vertical = wrapSigned16(vertex.vertical + (e >> 3));
    }
}

void storeAndAdvance(NearTrackFrame& frame, const NearTrackGeometryState& state, std::uint32_t a,
                     std::uint32_t b) {
    queueEdge(frame, frame.queueEnd, state, a, b);
    frame.queueEnd = static_cast<std::uint16_t>(frame.queueEnd + 4);
}

void storeEmptyAndAdvance(NearTrackFrame& frame) {
    // An empty slot still takes its four offset units, so the edges after it keep their slot
    // numbers within the block.
    storeQueueSlot(frame, frame.queueEnd, NearPolygonSlot{});
    frame.queueEnd = static_cast<std::uint16_t>(frame.queueEnd + 4);
}

}  // namespace

std::uint16_t nearQueueCapacity(const NearTrackFrame& frame) {
    if (frame.padX == 0 && frame.padTop == 0 && frame.padBottom == 0) {
        return 1504;
    }
    // The last block stays unused: 48 blocks give 1504, the offset at which block 47 starts.
    return static_cast<std::uint16_t>(32 * frame.blocks.size() - 32);
}

std::uint16_t nearFillLimitOf(const NearTrackFrame& frame) {
    return nearFillLimit(frame.view());
}

void storeQueueSlot(NearTrackFrame& frame, std::uint32_t offset, NearPolygonSlot slot) {
    // Offsets 28 to 31 of a block would be slot 7, which is not open to edges; the block's seven
    // edges use slots 0 to 6.
    if ((offset >> 5) >= frame.blocks.size() || (offset & 31) > 27 || offset % 4 != 0) {
        throw std::out_of_range("Near queue edge offset outside slots");
    }
    if (slot.visible != 0) {
        // The budget is tested before the area is added, so the edge that crosses the limit is
        // still kept and only later ones are emptied.
        if (frame.fillTotal < nearFillLimitOf(frame)) {
            frame.fillTotal = static_cast<std::uint16_t>(frame.fillTotal + slot.area);
        } else {
            slot = NearPolygonSlot{};
        }
    }
    // The position is written after the budget test, so emptied slots carry it as well. Offset 76
    // gives queueOffset 64 and slot 3.
    slot.queueOffset = static_cast<std::uint16_t>(offset & 0xFFE0);
    slot.slotNumber = static_cast<std::uint8_t>((offset >> 2) & 7);
    frame.blocks[offset >> 5].slots[(offset >> 2) & 7] = slot;
}

void queueEdge(NearTrackFrame& frame, std::uint32_t offset, const NearTrackGeometryState& state,
               std::uint32_t a, std::uint32_t b) {
    const NearVertex& va = queuedVertex(state, a);
    const NearVertex& vb = queuedVertex(state, b);
    if (va.hidden() || vb.hidden()) {
        storeQueueSlot(frame, offset, NearPolygonSlot{});
        return;
    }
    storeQueueSlot(frame, offset,
                   buildEdgeSlot(nearEdgePointOf(va), nearEdgePointOf(vb), frame.view()));
}

void markOpponentOffset(NearTrackFrame& frame) {
    // Point offsets end at 116, so 255 keeps the comparison in queueSegment from marking the same
    // segment again.
    frame.opponentVertexOffset = 255;
    const std::uint16_t end = frame.queueEnd;
    std::uint32_t offset = end - 32u;
    if (frame.opponentWord >= -256) {
        const std::uint32_t last = (end - 32u) >> 5;
        const bool heightStep =
            last < frame.blocks.size() && (frame.blocks[last].pointFlags & 0x20) != 0;
        // Between segments and points queueEnd is the start of the next free block. At 160 the
        // last filled block is 128; without the 0x20 flag the car goes one block earlier, to 96.
        offset = heightStep ? end - 32u : end - 64u;
    }
    frame.opponentQueueOffset = static_cast<std::uint16_t>(offset & 0xFFE0);
}

void queueSegment(NearTrackGeometryState& state, NearTrackFrame& frame, bool first) {
    TrackProgressState& head = state.head.block;
    const SegmentGeometry& g = head.geometry;
    const std::uint32_t doubleLength = 2u * g.length;
    if (!completeCrossSections(doubleLength)) {
        throw std::invalid_argument("Near queue requires complete cross-sections");
    }
    const std::uint8_t segment = head.examinedSegment;
    if (segment >= 100) {
        throw std::out_of_range("Near segment outside track");
    }
    const std::uint16_t capacity = nearQueueCapacity(frame);
    if (frame.queueEnd >= capacity) {
        return;
    }
    frame.opponentVertexOffset =
        segment == frame.opponentSegment ? static_cast<std::uint8_t>(frame.opponentPoint * 4) : 255;
    state.sideMarks[0] = 0;
    std::uint32_t j0 = 4;
    if (first) {
        j0 = state.startPoint;
        frame.queueEnd = 48;
        if (state.startPoint != 0) {
            for (std::uint32_t k = 0; k < state.startPoint / 4u; ++k) {
                state.pointFlags.at(k) = 0x80;
            }
            // The loop below adds one per point, so the skipped points are made up for here. A
            // startPoint of 12 adds 2, just what a loop starting at offset 4 would have added
            // before reaching 12.
            head.aheadPointByte1 =
                static_cast<std::uint8_t>(head.aheadPointByte1 + state.startPoint / 4 - 1);
        }
    } else if (frame.opponentVertexOffset == 0) {
        // Point 0 repeats the end of the preceding segment and the loop starts at 4, so an
        // opponent standing on it must be marked before any new block is queued.
        markOpponentOffset(frame);
    }
    for (std::uint32_t j = j0; j < doubleLength; j += 4) {
        const bool firstPoint = first && j == j0;
        // A hidden point gets no block and leaves sideMarks[0] alone, so the next visible point is
        // joined to the last queued one: with 8 and 12 hidden, 16 connects to 4.
        if (firstPoint || !queuedVertex(state, j).hidden()) {
            const std::uint32_t previous = state.sideMarks[0];
            // Differs between neighbouring points: with pieceBFlag 0 it is 4 at offset 4 and 0 at
            // offset 8, and bit 1 of pieceBFlag swaps the two.
            const std::uint32_t alt = ((g.pieceBFlag * 2u) ^ j) & 4;
            const std::uint8_t f = state.pointFlags.at(j / 4);
            pushDownFarSides(nearVertexAt(state, j), state.padX);
            pushDownFarSides(nearVertexAt(state, j + 2), state.padX);
            // The first block has no earlier point to connect to, and its slots 0 to 3 belong to
            // queueBoundaryRays.
            if (frame.queueEnd != 48) {
                storeAndAdvance(frame, state, j, previous);
                storeAndAdvance(frame, state, j + 2, previous + 2);
                storeAndAdvance(frame, state, j + 120, previous + 120);
                storeAndAdvance(frame, state, j + 122, previous + 122);
            }
            if (alt == 0 || (f & 0x80) == 0 || (f & 0x40) != 0) {
                storeAndAdvance(frame, state, j, j + 120);
                storeAndAdvance(frame, state, j + 122, j + 2);
            } else {
                storeEmptyAndAdvance(frame);
                storeEmptyAndAdvance(frame);
            }
            if ((f & 0x80) != 0) {
                storeEmptyAndAdvance(frame);
            } else {
                storeAndAdvance(frame, state, j + 2, j);
            }
            NearQueueBlock& block = frame.blocks.at(frame.queueEnd >> 5);
            block.segment = segment;
            block.edgeLineColour = static_cast<std::int8_t>(
                edgeLineColourOf(static_cast<std::int8_t>(head.aheadPointByte1), alt != 0));
            block.pointFlags = f;
            block.linkByte = g.linkByte;
            // Slot 6 has just been filled, so queueEnd stands at 28 within the block; clearing the
            // low bits and adding 32 moves it to the next one, for example from 92 to 96.
            frame.queueEnd = static_cast<std::uint16_t>((frame.queueEnd & 0xFFE0) + 32);
            frame.segmentQueued[segment] = 1;
            state.sideMarks[0] = static_cast<std::uint8_t>(j);
            if (frame.queueEnd >= capacity) {
                return;
            }
        }
        // Resets the flag for later segments, which is why f was copied into the block first.
        // loadPointHeights clears it again for points whose database byte has bit 7 set.
        state.pointFlags.at(j / 4) = 0x80;
        if (frame.opponentVertexOffset <= j) {
            markOpponentOffset(frame);
        }
        head.aheadPointByte1 = static_cast<std::uint8_t>(head.aheadPointByte1 + 1);
    }
}

void queueBoundaryRays(const NearTrackGeometryState& state,
                       const std::array<NearBoundaryRay, 4>& rays, NearTrackFrame& frame) {
    for (std::uint32_t r = 0; r < 4; ++r) {
        const NearBoundaryRay& ray = rays[r];
        NearPolygonSlot slot;
        if (ray.used != 0) {
            slot = buildEdgeSlot(nearEdgePointOf(queuedVertex(state, ray.vertexA)),
                                 nearEdgePointOf(queuedVertex(state, ray.vertexB)), frame.view());
        }
        storeQueueSlot(frame, 32 + 4 * r, slot);
    }
}

// Walks each side from the far end to point 0. A run of visible tops is flagged 0x40 where it
// begins, and the first nearer point with a visible lower vertex but a hidden top is raised to
// close it. With both visible at 8 and only the lower one at 4, point 2 is flagged and 4 is
// raised.
void runVisibilityPass(NearTrackGeometryState& state, std::uint8_t linkFlags, NearTrackFrame& frame,
                       const NearRaiseCallback& raise) {
    const std::uint32_t doubleLength = 2u * state.head.block.geometry.length;
    if (!completeCrossSections(doubleLength)) {
        throw std::invalid_argument("Near visibility requires complete cross-sections");
    }
    const auto visible = [&](std::int32_t j) { return !queuedVertex(state, j).hidden(); };
    const std::int32_t startPoint = state.startPoint;
    const std::uint8_t sideChoice = state.head.block.edgeFlags;
    const std::int32_t edgeOffset = static_cast<std::int16_t>(state.head.block.edgeOffset);
    for (std::int32_t side = 0; side < 2; ++side) {
        enum class Step { raise, scan, search, nearest, done };
        std::int32_t j = static_cast<std::int32_t>(doubleLength) - 4 + 2 * side;
        Step step = Step::scan;
        if (!visible(j)) {
            step = Step::scan;
        } else if (visible(j + 120)) {
            step = Step::search;
        } else {
            const bool atStart = (j & ~2) == startPoint;
            // At the start point the sign bit of edgeOffset picks the side: set means side 0,
            // clear means side 1. Elsewhere linkFlags decides, with one bit for each side.
            const bool raiseHere =
                (atStart && sideChoice != 0 && (((edgeOffset >> 14) ^ j) & 2) != 0) ||
                (!atStart && (linkFlags & (side == 0 ? 0x80 : 0x40)) != 0);
            step = raiseHere ? Step::raise : Step::scan;
        }
        while (step != Step::done && step != Step::nearest) {
            switch (step) {
                case Step::raise:
                    raise(static_cast<std::uint32_t>(j));
                    state.pointFlags.at(j / 4) |= 0x40;
                    step = j - 4 < 0 ? Step::nearest : Step::scan;
                    break;
                case Step::scan:
                    do {
                        j -= 4;
                    } while (j >= 0 && !(visible(j) && visible(j + 120)));
                    if (j < 0) {
                        step = Step::done;
                        break;
                    }
                    state.pointFlags.at(j / 4) |= 0x40;
                    step = Step::search;
                    break;
                case Step::search:
                    do {
                        j -= 4;
                    } while (j >= 0 && !(visible(j) && !visible(j + 120)));
                    // Points nearer than startPoint are not queued in the first segment, so no top
                    // is raised for them.
                    step = (j < 0 || j < startPoint) ? Step::done : Step::raise;
                    break;
                default:
                    break;
            }
        }
        if (step == Step::nearest && frame.queueEnd != 32) {
            // The previous segment's last block holds this point's vertical edge: rebuild it
            // over the wall top just raised.
            const std::uint32_t at = frame.queueEnd - (j == 0 ? 16u : 12u);
            queueEdge(frame, at, state, static_cast<std::uint32_t>(j) + 120,
                      static_cast<std::uint32_t>(j));
        }
    }
}

}  // namespace tvn
