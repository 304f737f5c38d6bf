/*
 * Turns the queue of track points into draw commands, working from the queue's end back to its
 * start. paintNearQueue cuts the queue into spans and for each of them has buildStrip make the two
 * walls and the road, and emitLine the lines. buildStrip follows two chains of edges from a cap
 * and closes the outline with another cap or, at the queue's first blocks, along the view's border
 * with walkViewBorder. One fill counter runs through all the strips, raised and tested here only
 * by the border walk. Commands are painted in the order they are added, so the calls must keep
 * their sequence.
 */
#include "render/near/near_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "render/near/near_queue.h"
#include "render/track/track_face_colours.h"

namespace tvn {
namespace {

// Slot numbers within a block: the two chains run along the strip from block to block, and the cap
// crosses it and joins them.
struct StripEdges {
    int chain1;
    int chain2;
    int cap;
};

constexpr StripEdges edgesOf(std::uint8_t kind) {
    switch (kind) {
        case 0:
            return {0, 2, 4};
        case 1:
            return {3, 1, 5};
        default:
            return {1, 0, 6};
    }
}

// Blocks lie 32 offset units apart, so offset 96 is block 3. An offset past the last block throws
// std::out_of_range.
const NearQueueBlock& blockAt(const NearTrackFrame& frame, std::uint32_t offset) {
    return frame.blocks.at(offset >> 5);
}

double planeDistance(const RenderPoint& a, const RenderPoint& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// An end of a chain edge on the view border: clippedA when the ends were exchanged.
NearEdgePoint borderEnd(const NearPolygonSlot& slot, std::uint8_t flags) {
    // In both cases this is the clipped copy of the slot's endB, since buildEdgeSlot puts the end
    // with the larger y in clippedA. A caller that flips bit 6 gets endA's copy instead.
    return (flags & 0x40) != 0 ? slot.clippedA : slot.clippedB;
}

struct Border {
    std::int32_t left, right, top, bottom;  // right and bottom are the clamp limits
    std::int32_t width, height, perimeter;
};

Border borderOf(const NearViewPadding& view) {
    Border b{};
    b.left = -view.padX;
    b.right = 256 + view.padX;
    b.top = -view.padTop;
    b.bottom = 128 + view.padBottom;
    b.width = 2 * view.padX + 256;
    b.height = view.padTop + view.padBottom + 128;
    b.perimeter = 2 * b.width + 2 * b.height;
    return b;
}

// Clockwise position on the border from the top left corner.
std::int32_t borderPosition(const NearEdgePoint& p, const Border& b) {
    const std::int32_t x = p.x - b.left;
    const std::int32_t y = p.y - b.top;
    // In the unpadded view (256, 50) is at 306, (100, 128) at 540 and (0, 50) at 718 of 768. A
    // point that lies on no side falls through to the left side's formula, so callers must pass
    // border points.
    if (y == 0) {
        return x;
    }
    if (x == b.width) {
        return b.width + y;
    }
    if (y != b.height) {
        return 2 * b.width + 2 * b.height - y;
    }
    return 2 * b.width + b.height - x;
}

}  // namespace

void emitLine(std::vector<NearTrackDrawCommand>& commands, const NearPolygonSlot& slot,
              std::uint8_t colour, std::uint8_t kind, std::uint16_t from, std::uint16_t to) {
    if (slot.visible == 0) {
        return;
    }
    NearTrackDrawCommand command;
    command.lineOnly = 1;
    command.kind = kind;
    command.colour = colour;
    command.fromOffset = from;
    command.toOffset = to;
    command.slots.push_back(slot);
    commands.push_back(std::move(command));
}

void addDepthQuad(std::vector<DepthQuad>& quads, const NearPolygonSlot& first,
                  const NearPolygonSlot& second) {
    if (first.visible == 0 || second.visible == 0) {
        return;
    }
    const RenderPoint& la = first.endA.view;
    const RenderPoint& lb = first.endB.view;
    const RenderPoint& oa = second.endA.view;
    const RenderPoint& ob = second.endB.view;
    if (la.z == 0.0 || lb.z == 0.0 || oa.z == 0.0 || ob.z == 0.0) {
        return;
    }
    // The two edges may run in opposite directions, so the pairing with the smaller summed
    // distance decides which ends are neighbours. The corners are then listed going round the
    // quad, so that its sides do not cross.
    const double d1 = planeDistance(la, oa) + planeDistance(lb, ob);
    const double d2 = planeDistance(la, ob) + planeDistance(lb, oa);
    quads.push_back(d1 > d2 ? DepthQuad{la, lb, oa, ob} : DepthQuad{la, lb, ob, oa});
}

namespace {

// Whether the walk starts from end2 instead of end1: the longer way round the border from end1,
// unless the record's side choice keeps the ends' order.
bool walkStartsFromSecondEnd(const NearEdgePoint& end1, const NearEdgePoint& end2, std::int32_t p1,
                             std::int32_t p2, std::uint8_t kindCode,
                             const NearPainterRecord& record, const NearViewPadding& view,
                             const Border& b) {
    const std::int32_t half = b.width + b.height;
    // Positions grow clockwise, so this holds when the clockwise way from end1 to end2 is at least
    // half the perimeter. In the unpadded view, where half is 384, p1 = 300 and p2 = 700 exchange
    // (400), and so do p1 = 300 and p2 = 200 (668).
    const bool exchange = (p2 >= p1 && p2 - p1 >= half) || (p2 < p1 && p1 - p2 < half);
    // The road keeps the order of its ends while sideChoice is 0, even when that is the longer way
    // round.
    if (kindCode == 0) {
        return exchange && record.sideChoice != 0;
    }
    if (record.sideChoice != kindCode) {
        return exchange;
    }
    const std::int32_t edge = std::abs(std::int32_t{record.edgeOffset});
    // The row halfway between the padded view's top and bottom limits.
    const std::int32_t mid = (view.padBottom - view.padTop + 128) / 2;
    if (edge < 197 || edge > 575) {
        return exchange;
    }
    // A wall on the record's chosen side may keep the longer way only if one given end is the
    // higher: end1 for code 0x80, end2 for the other. That end must also lie on the top border or
    // on the upper half of its side, right for 0x80 and left for the other.
    const bool keep =
        kindCode == 0x80
            ? (end1.y == b.top || (end1.x == b.right && end1.y < mid)) && end1.y < end2.y
            : (end2.y == b.top || (end2.x == b.left && end2.y < mid)) && end2.y < end1.y;
    return exchange && !keep;
}

// The side of the border a point lies on, in the walk's order (0 right, 1 bottom, 2 left,
// 3 top; the right and left sides win at the corners), or none.
std::optional<int> borderSideOf(const NearEdgePoint& p, const Border& b) {
    if (p.x == b.right) {
        return 0;
    }
    if (p.x == b.left) {
        return 2;
    }
    if (p.y == b.bottom) {
        return 1;
    }
    if (p.y == b.top) {
        return 3;
    }
    return std::nullopt;
}

}  // namespace

bool walkViewBorder(std::vector<NearPolygonSlot>& chain, NearEdgePoint end1, NearEdgePoint end2,
                    std::uint8_t kindCode, const NearPainterRecord& record,
                    std::uint16_t& fillCounter, const NearViewPadding& view) {
    const Border b = borderOf(view);
    std::int32_t p1 = borderPosition(end1, b);
    std::int32_t p2 = borderPosition(end2, b);
    if (walkStartsFromSecondEnd(end1, end2, p1, p2, kindCode, record, view, b)) {
        std::swap(end1, end2);
        std::swap(p1, p2);
    }
    // Worked out after any exchange, this is the clockwise length from end1 to end2. Adding the
    // perimeter first keeps the remainder from being negative.
    const std::int32_t d12 = (b.perimeter + p2 - p1) % b.perimeter;
    const std::optional<int> startSide = borderSideOf(end1, b);
    if (!startSide.has_value()) {
        return false;
    }
    int state = *startSide;
    const double r1 = end1.depthRatio;
    const double r2 = end2.depthRatio;
    const std::uint16_t limit = nearFillLimit(view);
    // Corners come in with depth 0 and get a ratio by their share of the clockwise way. Between
    // 306 with ratio 0.3 and 540 with 0.6, the corner at 384 is 78 / 234 along and gets 0.4. When
    // either end has no depth, the larger ratio of the two is used.
    const auto withDepth = [&](NearEdgePoint p) {
        if (!(p.depthRatio > 0.0)) {
            if (r1 > 0.0 && r2 > 0.0) {
                const double t =
                    d12 == 0 ? 0.0
                             : static_cast<double>((b.perimeter + borderPosition(p, b) - p1) %
                                                   b.perimeter) /
                                   d12;
                p.depthRatio = r1 + (r2 - r1) * t;
            } else {
                p.depthRatio = std::max(r1, r2);
            }
        }
        return p;
    };
    const auto makeEdge = [&](const NearEdgePoint& from, const NearEdgePoint& to) {
        NearPolygonSlot slot = buildEdgeSlot(withDepth(from), withDepth(to), view);
        // These two values mark an edge that comes from no queue block.
        slot.queueOffset = 0xFFFF;
        slot.slotNumber = 255;
        // The area counts at once and stays counted even if the walk fails later and its edges are
        // dropped.
        fillCounter = static_cast<std::uint16_t>(fillCounter + slot.area);
        chain.push_back(slot);
    };
    NearEdgePoint current = end1;
    // A side that draws an edge: to end2 when it lies on this side (the walk is done), else to
    // the side's last corner; none while the walk goes on. Refused once the budget is spent.
    const auto drawSide = [&](bool reach, NearEdgePoint corner) -> std::optional<bool> {
        // The test comes before the edge is added, so an edge may carry the counter past the
        // limit; the next one is then refused.
        if (fillCounter > limit) {
            return false;
        }
        const NearEdgePoint target = reach ? end2 : corner;
        makeEdge(current, target);
        if (reach) {
            return true;
        }
        current = target;
        return std::nullopt;
    };
    // Twelve steps are three times round the border. An end2 that lies on no side meets none of
    // the tests, and the bound then ends the walk with false.
    for (int step = 0; step < 12; ++step) {
        switch (state) {
            case 0:
                // This side is walked downwards, so an end2 above the current point lies behind it
                // and is reached only after going right round.
                if (const auto done = drawSide(end2.x == b.right && end2.y >= current.y,
                                               NearEdgePoint{b.right, b.bottom, 0.0, {}})) {
                    return *done;
                }
                break;
            case 1:
                // The bottom and top sides add no slot, because a horizontal edge crosses no row
                // centre and so bounds no filled span. Only the current point moves on.
                if (end2.y == b.bottom && end2.x <= current.x) {
                    return true;
                }
                current = NearEdgePoint{b.left, b.bottom, 0.0, {}};
                break;
            case 2:
                if (const auto done = drawSide(end2.x == b.left && end2.y <= current.y,
                                               NearEdgePoint{b.left, b.top, 0.0, {}})) {
                    return *done;
                }
                break;
            default:
                if (end2.y == b.top && end2.x >= current.x) {
                    return true;
                }
                current = NearEdgePoint{b.right, b.top, 0.0, {}};
                break;
        }
        state = (state + 1) % 4;
    }
    return false;
}

namespace {

// The queue offset whose cap the strip starts from: `a` itself, or for a wall the nearest offset
// below it, above b and past the first block, whose cap is visible; none without one.
std::optional<std::uint32_t> stripStart(const NearTrackFrame& frame, std::uint16_t a,
                                        std::uint16_t b, std::uint8_t kind, std::uint8_t cap) {
    std::uint32_t n = a;
    if (blockAt(frame, n).slots[cap].visible == 0) {
        if (kind == 2) {
            return std::nullopt;
        }
        // With a = 160 and b = 64 the search tries 128 and 96 and gives up at 64.
        do {
            n -= 32;
            if (n < 32 || n <= b) {
                return std::nullopt;
            }
        } while (blockAt(frame, n).slots[cap].visible == 0);
    }
    return n;
}

// Adds the fill command of a closed strip: the first chain's slots then the second's, the depth
// quads between them and the segments of the blocks from a down to b.
void addStripCommand(std::vector<NearTrackDrawCommand>& commands, const NearTrackFrame& frame,
                     std::uint16_t a, std::uint16_t b, std::uint8_t kind, std::uint8_t colour,
                     std::vector<NearPolygonSlot>&& list1,
                     const std::vector<NearPolygonSlot>& list2, std::vector<DepthQuad>&& quads) {
    NearTrackDrawCommand& command = commands.emplace_back();
    command.lineOnly = 0;
    command.kind = kind;
    command.colour = colour;
    // Both offsets, like the segments below, describe the whole span, even when a wall's strip
    // started below a.
    command.fromOffset = a;
    command.toOffset = b;
    command.slots = std::move(list1);
    command.slots.insert(command.slots.end(), list2.begin(), list2.end());
    command.depthQuads = std::move(quads);
    // Block b is left out, since its edges run back to the point before it and belong to the next
    // span. A segment number is kept once, in the order met.
    for (std::uint32_t o = a; o >= b + 32u && o >= 32; o -= 32) {
        const std::uint8_t segment = blockAt(frame, o).segment;
        if (std::find(command.segments.begin(), command.segments.end(), segment) ==
            command.segments.end()) {
            command.segments.push_back(segment);
        }
    }
}

// A strip that reaches the track's first block takes that block's chain edges and is closed
// along the view's border from the first chain's end to the second's; false when the border
// walk gives no closed outline.
bool closeAlongViewBorder(const NearTrackFrame& frame, const StripEdges& edges, std::uint8_t kind,
                          const NearPainterRecord& record, std::uint16_t& fillCounter,
                          std::vector<NearPolygonSlot>& list1, std::vector<NearPolygonSlot>& list2,
                          std::vector<DepthQuad>& quads, std::uint8_t& k) {
    const NearQueueBlock& firstBlock = blockAt(frame, 32);
    const NearPolygonSlot& c1 = firstBlock.slots[edges.chain1];
    const NearPolygonSlot& c2 = firstBlock.slots[edges.chain2];
    // Either edge may be missing here; the border walk then starts or ends at the last edge its
    // chain already has.
    if (c1.visible != 0) {
        list1.push_back(c1);
    }
    if (c2.visible != 0) {
        list2.push_back(c2);
    }
    addDepthQuad(quads, c1, c2);
    // The list holds at least the cap by now, so back() is valid.
    const NearPolygonSlot& last1 = list1.back();
    // When the first chain has nothing but the cap, the walk must start from the cap's endA,
    // because its endB stands for the second chain if that is empty too. Flipping bit 6 makes
    // borderEnd pick endA.
    const bool onlyCap1 = list1.size() == 1;
    const NearEdgePoint end1 =
        borderEnd(last1, onlyCap1 ? static_cast<std::uint8_t>(last1.flags ^ 0x40) : last1.flags);
    const NearPolygonSlot& last2 = list2.empty() ? list1.front() : list2.back();
    const NearEdgePoint end2 = borderEnd(last2, last2.flags);
    // The two wall codes are the values that the walk compares with the record's sideChoice.
    const std::uint8_t kindCode = kind == 0 ? 0x80 : (kind == 1 ? 2 : 0);
    // The ends go in as copies because the walk appends to list1, and last1 refers into that list.
    if (!walkViewBorder(list1, end1, end2, kindCode, record, fillCounter, frame.view())) {
        return false;
    }
    k &= c1.flags & c2.flags;
    return true;
}

}  // namespace

// Builds one wall or the road between a and b. The result is the offset the strip started from,
// which is below a when a wall's first caps were not visible, and it is returned even when no
// command came out. The caller can start edge lines from it.
std::uint16_t buildStrip(std::vector<NearTrackDrawCommand>& commands, const NearTrackFrame& frame,
                         const NearPainterRecord& record, std::uint16_t a, std::uint16_t b,
                         std::uint8_t kind, std::uint16_t& fillCounter) {
    const StripEdges edges = edgesOf(kind);
    const std::optional<std::uint32_t> startOffset = stripStart(frame, a, b, kind, edges.cap);
    if (!startOffset.has_value()) {
        return a;
    }
    const std::uint32_t n = *startOffset;
    const NearQueueBlock& start = blockAt(frame, n);
    const std::uint8_t colour =
        kind == 2 ? roadFaceColour(start.segment, start.pointFlags)
                  : sideFaceColour(start.segment,
                                   TrackSidePalette{record.sidePalette, record.sidePaletteAlternate,
                                                    record.sidePaletteFlag},
                                   true);
    const NearPolygonSlot& cap = start.slots[edges.cap];
    // Room for every block from n down to b, the caps and the border walk's edges, and in the
    // first chain for the second, which joins it in the command: each list is allocated once.
    const std::size_t blocks = (n > b ? (n - b) / 32 : 0) + 2;
    std::vector<NearPolygonSlot> list1;
    list1.reserve(2 * blocks + 16);
    list1.push_back(cap);
    std::vector<NearPolygonSlot> list2;
    list2.reserve(blocks);
    std::vector<DepthQuad> quads;
    quads.reserve(blocks);
    // k is ANDed with the flags of each queue edge met, so a side bit survives only while all of
    // them lie beyond that same side of the view.
    std::uint8_t k = cap.flags;
    const auto painted = static_cast<std::uint16_t>(n);
    // A start at block 32 has only that block's own chain edges to follow, and
    // closeAlongViewBorder adds those.
    bool reachedFirst = n == 32;
    if (!reachedFirst) {
        std::uint32_t m = n;
        bool endedAtB = false;
        while (true) {
            const NearQueueBlock& block = blockAt(frame, m);
            const NearPolygonSlot& c1 = block.slots[edges.chain1];
            const NearPolygonSlot& c2 = block.slots[edges.chain2];
            if (c1.visible == 0) {
                k &= c1.flags;
                break;
            }
            list1.push_back(c1);
            if (c2.visible == 0) {
                k &= c1.flags & c2.flags;
                // Both chains must stop at the same point for one cap to join them, so the first
                // chain gives back the edge just added.
                list1.pop_back();
                break;
            }
            k &= c1.flags & c2.flags;
            addDepthQuad(quads, c1, c2);
            list2.push_back(c2);
            // Tested before m == 64, so a span with b = 32 closes with that block's cap, while one
            // with b = 0 goes on to the view's border.
            if (m - 32 == b) {
                endedAtB = true;
                m = b;
                break;
            }
            if (m == 64) {
                reachedFirst = true;
                break;
            }
            m -= 32;
        }
        if (!reachedFirst) {
            // Chains that break off at block a itself leave only the cap, which encloses nothing.
            if (!endedAtB && m == a) {
                return painted;
            }
            const NearPolygonSlot& closing = blockAt(frame, m).slots[edges.cap];
            // Without a visible cap at this end the outline would stay open, so no command is
            // made.
            if (closing.visible == 0) {
                return painted;
            }
            list1.push_back(closing);
            k &= closing.flags;
        }
    }
    if (reachedFirst &&
        !closeAlongViewBorder(frame, edges, kind, record, fillCounter, list1, list2, quads, k)) {
        return painted;
    }
    // Flags 0x88 and 0xC8 leave side bit 8 set and the strip is dropped as wholly off to the left;
    // a single edge with flags 0x40 clears the bit and the strip is painted.
    if ((k & 0x0F) == 0) {
        addStripCommand(commands, frame, a, b, kind, colour, std::move(list1), list2,
                        std::move(quads));
    }
    return painted;
}

void paintNearQueue(std::vector<NearTrackDrawCommand>& commands, const NearTrackFrame& frame,
                    const NearPainterRecord& record, const NearPainterSlotCallback& callback,
                    std::uint16_t& fillCounter) {
    // The offsets count down by 32 and must land exactly on 0, as the loops below stop there; any
    // other queue end would carry the unsigned values past it.
    if (frame.queueEnd % 32 != 0 || frame.queueEnd > 32 * frame.blocks.size()) {
        throw std::invalid_argument("Near queue end is not a record boundary");
    }
    // At most two blocks: nothing is painted.
    if (frame.queueEnd <= 95) {
        return;
    }
    std::uint32_t c = frame.queueEnd - 32u;
    while (c != 0) {
        std::uint32_t d = c - 32;
        // Blocks with bit 7 set do not end a span. With a queue end of 160 and only blocks 96 and
        // 32 flagged, the spans are 128 to 64 and then 64 to 0.
        while (d != 0 && (blockAt(frame, d).pointFlags & 0x80) != 0) {
            d -= 32;
        }
        // This ends the whole painting and not just this span, since the spans still to come lie
        // at even lower offsets.
        if (d < record.minQueueOffset) {
            return;
        }
        const auto from = static_cast<std::uint16_t>(c);
        const auto to = static_cast<std::uint16_t>(d);
        const auto slotCall = [&](NearTrackPainterSlot slot) {
            if (callback) {
                callback(slot, to, commands);
            }
        };
        const auto walls = [&](std::uint8_t side) {
            const std::uint16_t started =
                buildStrip(commands, frame, record, from, to, side, fillCounter);
            // Comparing with to + 32u leaves out block `to`, which the next span handles, and
            // stops o before it could pass below 0.
            for (std::uint32_t o = from; o >= to + 32u; o -= 32) {
                const NearQueueBlock& block = blockAt(frame, o);
                if (block.edgeLineColour >= 0 && block.edgeLineColour != 3) {
                    emitLine(commands, block.slots[side == 0 ? 4 : 5], record.sidePalette, side,
                             from, to);
                }
            }
            return started;
        };
        const auto road = [&] {
            // The road's starting offset is not needed: a road strip starts at `from` or is not
            // built.
            buildStrip(commands, frame, record, from, to, 2, fillCounter);
            const NearQueueBlock& block = blockAt(frame, from);
            if ((block.pointFlags & 1) != 0) {
                emitLine(commands, block.slots[6], 15, 2, from, to);
            }
        };
        const auto edgeLines = [&](int side, std::uint32_t start) {
            for (std::uint32_t o = start; o >= to + 32u; o -= 32) {
                const NearQueueBlock& block = blockAt(frame, o);
                if (block.edgeLineColour >= 0) {
                    emitLine(commands, block.slots[side],
                             static_cast<std::uint8_t>(block.edgeLineColour), 2, from, to);
                }
            }
        };
        // Both walls come before the road, so the road covers them wherever they overlap.
        if (record.splitSides == 0) {
            walls(0);
            walls(1);
            slotCall(NearTrackPainterSlot::first);
            slotCall(NearTrackPainterSlot::second);
            road();
            edgeLines(0, from);
            edgeLines(1, from);
            slotCall(NearTrackPainterSlot::third);
        } else {
            // One wall before the road, the other after it; the second edge lines start where
            // their wall's strip started unless the record asks for the whole span.
            const int nearSide = record.edgeOffset < 0 ? 0 : 1;
            const int farSide = 1 - nearSide;
            // Each slot is called once per span here as well. First and second change places with
            // the near side, while third comes after the road and the far edge lines.
            slotCall(nearSide == 0 ? NearTrackPainterSlot::first : NearTrackPainterSlot::second);
            walls(static_cast<std::uint8_t>(farSide));
            road();
            edgeLines(farSide, from);
            slotCall(NearTrackPainterSlot::third);
            const std::uint16_t nearStart = walls(static_cast<std::uint8_t>(nearSide));
            edgeLines(nearSide, record.edgeLineSource != 0 ? from : nearStart);
            slotCall(nearSide == 0 ? NearTrackPainterSlot::second : NearTrackPainterSlot::first);
        }
        // The next span starts at the block where this one ended, so neighbouring strips meet at
        // the same point.
        c = d;
    }
}

}  // namespace tvn
