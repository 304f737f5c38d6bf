/*
 * Runs the near painter over a small hand-made queue and checks the draw commands as short
 * strings. Edge slots stored at fixed offsets describe two road points; paintNearQueue joins
 * neighbouring blocks into spans, from the highest offset down, and closes the nearest span with
 * edges along the view border. walkViewBorder, tested on its own further down, builds such border
 * edges and charges them to the caller's counter, and it refuses once that counter is past the
 * view's fill limit. The last test covers addDepthQuad, which works on two slots without a queue.
 */
#include "render/near/near_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/thrown_message.h"
#include "render/near/near_queue.h"

namespace tvn {
namespace {

using fixtures::thrownMessage;

NearEdgePoint at(std::int32_t x, std::int32_t y, double depth = 0.5) {
    return NearEdgePoint{x, y, depth, {}};
}

void put(NearTrackFrame& frame, std::uint32_t block, std::uint32_t slot, NearEdgePoint a,
         NearEdgePoint b) {
    // A block takes 32 units of offset and a slot 4, so slot 6 of block 2 sits at 2 x 32 + 4 x 6 =
    // 88. Because storeQueueSlot does the storing, these edges also count against frame.fillTotal.
    storeQueueSlot(frame, 32 * block + 4 * slot, buildEdgeSlot(a, b, frame.view()));
}

// Two points of road in the original view. Point 1 (block 1) is the nearest: its cross edge
// spans the road 100 rows down and its back edges are the rays out to the bottom corners.
// Point 2 (block 2) lies 20 rows further up. No walls.
NearTrackFrame twoPointRoad() {
    NearTrackFrame frame;
    // Only blocks 1 and 2 get edges. Block 0 stays empty, yet its offset 0 is still where the last
    // span, 32 > 0, ends.
    frame.blocks.resize(48);
    for (NearQueueBlock& block : frame.blocks) {
        // With -1 a block gets no edge lines. Block 1 keeps this value, so the span 32 > 0 is a
        // fill alone, while colour 9 on block 2 adds two lines to the span 64 > 32.
        block.edgeLineColour = -1;
    }
    put(frame, 1, 6, at(200, 100), at(56, 100));
    put(frame, 1, 1, at(200, 100), at(300, 120));
    put(frame, 1, 0, at(56, 100), at(-50, 120));
    put(frame, 2, 6, at(180, 80, 0.25), at(76, 80, 0.25));
    put(frame, 2, 1, at(180, 80, 0.25), at(200, 100));
    put(frame, 2, 0, at(76, 80, 0.25), at(56, 100));
    frame.blocks[1].segment = 7;
    frame.blocks[2].segment = 8;
    frame.blocks[2].pointFlags = 1;  // a cross line on point 2
    frame.blocks[2].edgeLineColour = 9;
    // The end is the offset just past block 2: 3 x 32 = 96.
    frame.queueEnd = 96;
    return frame;
}

// The commands as "fill road c2 64>32 2.6 2.1 1.6 2.0": kind, colour, span, edges by block and
// slot ("b" for border edges).
std::vector<std::string> described(const std::vector<NearTrackDrawCommand>& commands) {
    std::vector<std::string> out;
    for (const NearTrackDrawCommand& c : commands) {
        // Indexed directly by c.kind, so a kind must lie in 0 to 3; the markers of orderWith use
        // 3.
        const char* kinds[] = {"sideA", "sideB", "road", "mark"};
        std::string text = std::string(c.lineOnly != 0 ? "line " : "fill ") + kinds[c.kind] + " c" +
                           std::to_string(c.colour) + " " + std::to_string(c.fromOffset) + ">" +
                           std::to_string(c.toOffset);
        for (const NearPolygonSlot& s : c.slots) {
            // Border edges must be caught before the division below: their queueOffset is 0xFFFF,
            // which would print as block 2047.
            if (s.slotNumber == 255) {
                text += " b";
                continue;
            }
            // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on " " + to_string().
            text += ' ';
            // queueOffset holds the start of the block, without the slot's share, so the division
            // gives the block number exactly.
            text += std::to_string(s.queueOffset / 32);
            text += '.';
            text += std::to_string(s.slotNumber);
        }
        out.push_back(text);
    }
    return out;
}

TEST(PaintNearQueue, PaintsSpansFarToNearAndClosesTheFirstBlockAlongTheBorder) {
    const NearTrackFrame frame = twoPointRoad();
    std::vector<NearTrackDrawCommand> commands;
    std::uint16_t counter = 0;
    paintNearQueue(commands, frame, NearPainterRecord{}, {}, counter);
    // A road fill lists its edges as a ring: far cross edge 2.6, side 2.1, near cross edge 1.6,
    // side 2.0. The nearest span has no nearer cross edge, so two border edges close the ring
    // between 1.1 and 1.0.
    EXPECT_EQ(described(commands), (std::vector<std::string>{
                                       "fill road c1 64>32 2.6 2.1 1.6 2.0",
                                       "line road c15 64>32 2.6",
                                       "line road c9 64>32 2.0",
                                       "line road c9 64>32 2.1",
                                       "fill road c2 32>0 1.6 1.1 b b 1.0",
                                   }));
    // The border runs down the right column from the ray's end, then up the left one.
    const NearTrackDrawCommand& nearest = commands.back();
    // The border edge starts at row 120, the row of the ray's unclipped end (300, 120), and not at
    // row 111, where a straight line from (200, 100) would cross column 256.
    EXPECT_EQ(nearest.slots[2].clippedB.x, 256);
    EXPECT_EQ(nearest.slots[2].clippedB.y, 120);
    // The walk goes down from row 120 to 128, but clippedA holds the end with the larger y, so the
    // two rows appear here in reverse of the walking order.
    EXPECT_EQ(nearest.slots[2].clippedA.y, 128);
    EXPECT_EQ(nearest.slots[3].clippedA.x, 0);
    EXPECT_EQ(nearest.slots[3].clippedB.y, 120);
    EXPECT_EQ(nearest.segments, (std::vector<std::uint8_t>{7}));
    EXPECT_EQ(commands[0].segments, (std::vector<std::uint8_t>{8}));
    // Just the border edges are charged to this counter; the queued edges were charged to
    // frame.fillTotal when they were stored.
    EXPECT_EQ(counter, (2 * 8 + 10) + (2 * 8 + 10)) << "two border edges of 8 rows";
}

TEST(PaintNearQueue, ShortQueuesAndSpentBudgetsPaintLess) {
    NearTrackFrame one = twoPointRoad();
    // The queue now holds block 1 alone, and even the span 32 > 0, which the border could close,
    // is left out.
    one.queueEnd = 64;
    std::vector<NearTrackDrawCommand> commands;
    std::uint16_t counter = 0;
    paintNearQueue(commands, one, NearPainterRecord{}, {}, counter);
    EXPECT_TRUE(commands.empty()) << "one block paints nothing";

    NearPainterRecord stopEarly;
    // The limit applies to the near end of a span: 64 > 32 ends at 32 and is painted, 32 > 0 ends
    // below it and is not.
    stopEarly.minQueueOffset = 32;
    paintNearQueue(commands, twoPointRoad(), stopEarly, {}, counter);
    EXPECT_EQ(described(commands).front(), "fill road c1 64>32 2.6 2.1 1.6 2.0");
    EXPECT_EQ(described(commands).back(), "line road c9 64>32 2.1") << "span to 0 not painted";

    commands.clear();
    counter = 9001;  // past the original view's limit of 9,000
    paintNearQueue(commands, twoPointRoad(), NearPainterRecord{}, {}, counter);
    // Without its border edges the nearest ring cannot be closed, so the whole fill of the span 32
    // > 0 is dropped, while the farther span, which needs no border, is painted as before.
    EXPECT_EQ(described(commands).back(), "line road c9 64>32 2.1")
        << "the border walk is refused once the budget is spent";
    EXPECT_EQ(counter, 9001);
}

TEST(PaintNearQueue, RefusesAQueueEndOffARecordBoundary) {
    // 100 is not a multiple of 32; 48 x 32 + 32 = 1568 is one, but lies a block past the 48 the
    // frame has.
    for (const std::uint16_t end : {100, 48 * 32 + 32}) {
        NearTrackFrame frame = twoPointRoad();
        frame.queueEnd = end;
        std::vector<NearTrackDrawCommand> commands;
        std::uint16_t counter = 0;
        EXPECT_EQ(thrownMessage<std::invalid_argument>(
                      [&] { paintNearQueue(commands, frame, NearPainterRecord{}, {}, counter); }),
                  "Near queue end is not a record boundary")
            << end;
    }
}

// The callback leaves a marker command naming its slot, so the painting order shows.
std::vector<std::string> orderWith(const NearPainterRecord& record) {
    std::vector<NearTrackDrawCommand> commands;
    std::uint16_t counter = 0;
    // The slot number travels in the colour and the offset in fromOffset. toOffset keeps its
    // default, so slot 2 called for the span 64 > 32 reads "fill mark c2 32>0": the offset handed
    // over is the span's near end.
    const NearPainterSlotCallback mark = [](NearTrackPainterSlot slot, std::uint32_t offset,
                                            std::vector<NearTrackDrawCommand>& out) {
        NearTrackDrawCommand marker;
        marker.kind = 3;
        marker.colour = static_cast<std::uint8_t>(slot);
        marker.fromOffset = static_cast<std::uint16_t>(offset);
        out.push_back(marker);
    };
    NearTrackFrame frame = twoPointRoad();
    frame.queueEnd = 96;
    NearPainterRecord stopEarly = record;
    stopEarly.minQueueOffset = 32;  // just the span 64 > 32
    paintNearQueue(commands, frame, stopEarly, mark, counter);
    return described(commands);
}

TEST(PaintNearQueue, SplitSidesMoveTheCallbackSlotsAroundTheRoad) {
    EXPECT_EQ(orderWith(NearPainterRecord{}),
              (std::vector<std::string>{"fill mark c0 32>0", "fill mark c1 32>0",
                                        "fill road c1 64>32 2.6 2.1 1.6 2.0",
                                        "line road c15 64>32 2.6", "line road c9 64>32 2.0",
                                        "line road c9 64>32 2.1", "fill mark c2 32>0"}));
    NearPainterRecord negative;
    negative.splitSides = 1;
    negative.edgeOffset = -5;
    EXPECT_EQ(orderWith(negative),
              (std::vector<std::string>{"fill mark c0 32>0", "fill road c1 64>32 2.6 2.1 1.6 2.0",
                                        "line road c15 64>32 2.6", "line road c9 64>32 2.1",
                                        "fill mark c2 32>0", "line road c9 64>32 2.0",
                                        "fill mark c1 32>0"}));
    NearPainterRecord positive = negative;
    positive.edgeOffset = 5;
    EXPECT_EQ(orderWith(positive),
              (std::vector<std::string>{"fill mark c1 32>0", "fill road c1 64>32 2.6 2.1 1.6 2.0",
                                        "line road c15 64>32 2.6", "line road c9 64>32 2.0",
                                        "fill mark c2 32>0", "line road c9 64>32 2.1",
                                        "fill mark c0 32>0"}));
}

TEST(WalkViewBorder, WalksClockwiseThroughTheCorners) {
    const NearViewPadding view{};
    std::vector<NearPolygonSlot> chain;
    std::uint16_t counter = 0;
    // From the top row to the bottom row: right column down, bottom row to the left.
    ASSERT_TRUE(walkViewBorder(chain, at(200, 0, 0.5), at(100, 128, 0.1), 0, NearPainterRecord{},
                               counter, view));
    ASSERT_EQ(chain.size(), 1u) << "one edge down the right column, the rows need none";
    EXPECT_EQ(chain[0].endA.x, 256);
    EXPECT_EQ(chain[0].endA.y, 0);
    EXPECT_EQ(chain[0].endB.y, 128);
    // These two values mark an edge that belongs to no queue block.
    EXPECT_EQ(chain[0].queueOffset, 0xFFFF);
    EXPECT_EQ(chain[0].slotNumber, 255);
    EXPECT_EQ(counter, 2 * 128 + 10);
    // The corners take depths along the perimeter: top right is 56 of 56 + 128 + 156 = 340
    // units from end 1.
    EXPECT_DOUBLE_EQ(chain[0].endA.depthRatio, 0.5 + (0.1 - 0.5) * 56.0 / 340.0);

    chain.clear();
    EXPECT_FALSE(
        walkViewBorder(chain, at(100, 50), at(0, 50), 0, NearPainterRecord{}, counter, view))
        << "end 1 is not on the border";
    counter = 9001;
    EXPECT_FALSE(
        walkViewBorder(chain, at(256, 10), at(0, 10), 0, NearPainterRecord{}, counter, view))
        << "budget spent before the first border edge";
    // The chain was not cleared between the two calls, so this covers both refusals.
    EXPECT_TRUE(chain.empty());
}

TEST(WalkViewBorder, EndsMoreThanHalfwayApartAreExchangedWhenSidesAreChosen) {
    const NearViewPadding view{};
    NearPainterRecord record;
    record.sideChoice = 2;
    std::vector<NearPolygonSlot> chain;
    std::uint16_t counter = 0;
    // End 1 on the left column, end 2 on the right one, both at row 100: clockwise that is
    // 456 of the 768 units, so the walk starts from end 2 and goes round the bottom.
    ASSERT_TRUE(walkViewBorder(chain, at(0, 100), at(256, 100), 0, record, counter, view));
    // From (256, 100) the walk covers 28 rows down, 256 columns left and 28 rows up, 312 units and
    // so under the half of 384. The bottom row is horizontal and gives no edge, which leaves the
    // two columns.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].endA.x, 256);
    EXPECT_EQ(chain[0].endB.y, 128);
    EXPECT_EQ(chain[1].endB.x, 0);
    EXPECT_EQ(chain[1].endB.y, 100);
    chain.clear();
    record.sideChoice = 0;  // the road keeps its ends then and goes round the top
    ASSERT_TRUE(walkViewBorder(chain, at(0, 100), at(256, 100), 0, record, counter, view));
    // Unexchanged, the walk takes the longer way of 100 + 256 + 100 = 456 units: up the left
    // column, along the top row without an edge, then down the right column.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].endA.x, 0);
    EXPECT_EQ(chain[0].endB.y, 0);
    EXPECT_EQ(chain[1].endB.x, 256);
}

TEST(AddDepthQuad, OrdersTheSecondEdgeSoTheQuadDoesNotCross) {
    NearPolygonSlot first;
    first.visible = 1;
    first.endA.view = {0, 1, 10};
    first.endB.view = {4, 1, 10};
    // The copy also carries visible = 1 over, without which no quad would be added.
    NearPolygonSlot second = first;
    second.endA.view = {4, 1, 20};
    second.endB.view = {0, 1, 20};
    std::vector<DepthQuad> quads;
    addDepthQuad(quads, first, second);
    // With the ends exchanged, joining them in stored order would make the sides cross;
    // addDepthQuad has to turn the second edge round again.
    std::swap(second.endA, second.endB);
    addDepthQuad(quads, first, second);
    // Either way round the quad goes (0, 10), (4, 10), (4, 20), (0, 20).
    const DepthQuad expected{first.endA.view, first.endB.view, RenderPoint{4, 1, 20},
                             RenderPoint{0, 1, 20}};
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0], expected);
    EXPECT_EQ(quads[1], expected);
    second.endA.view.z = 0.0;
    addDepthQuad(quads, first, second);
    // The depth is restored first, so that the empty slot alone is the reason for the second
    // refusal.
    second.endA.view.z = 20.0;
    second.visible = 0;
    addDepthQuad(quads, first, second);
    EXPECT_EQ(quads.size(), 2u) << "no quad at depth 0 or for an empty slot";
}

}  // namespace
}  // namespace tvn
