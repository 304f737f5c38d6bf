/*
 * Checks how the points of a track segment become blocks of the near queue. queueSegment takes
 * vertices from the geometry state and appends blocks at the frame's queueEnd until the capacity
 * is reached, while queueEdge and storeQueueSlot fill single slots, the latter against the fill
 * budget. runVisibilityPass and markOpponentOffset work on blocks already queued, so their tests
 * set queueEnd by hand first. The vertices are addressed by even byte indices below 240, with a
 * wall's top 120 above its foot.
 */
#include "render/near/near_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

using fixtures::thrownMessage;

NearTrackFrame frameWith(std::size_t blocks, const NearViewPadding& view = {}) {
    NearTrackFrame frame;
    frame.blocks.resize(blocks);
    frame.padX = view.padX;
    frame.padTop = view.padTop;
    frame.padBottom = view.padBottom;
    return frame;
}

NearPolygonSlot slotWithArea(std::uint16_t area) {
    NearPolygonSlot slot;
    slot.visible = 1;
    slot.flags = 0;
    slot.area = area;
    return slot;
}

// A segment of double length `doubleLength` whose every vertex is visible and placed on a
// diagonal inside the view.
NearTrackGeometryState visibleSegment(std::uint8_t doubleLength) {
    NearTrackGeometryState state;
    // A point takes 4 of the double length, side A at 4k and side B at 4k + 2, so a double length
    // of 12 means three points.
    state.head.block.geometry.length = static_cast<std::uint8_t>(doubleLength / 2);
    state.head.block.examinedSegment = 5;
    for (std::uint32_t j = 0; j < 240; j += 2) {
        NearVertex& v = nearVertexAt(state, j);
        v.height = 100;
        v.horizontal = static_cast<std::int32_t>(j % 120);
        // The tops, from index 120 on, lie 4 rows above their feet. Vertex 0 is at row 4 and
        // vertex 120 at row 0, which the last test relies on.
        v.vertical = static_cast<std::int32_t>(j % 120) / 2 + (j >= 120 ? 0 : 4);
    }
    return state;
}

TEST(NearQueueCapacity, OriginalViewStopsAtBlock46AndWidenedAtTheLastBlock) {
    // 1504 = 32 x 47, so block 46 is the last to be filled and block 47 stays empty; the widened
    // frame likewise leaves block 91 of its 92 empty.
    EXPECT_EQ(nearQueueCapacity(frameWith(48)), 1504);
    EXPECT_EQ(nearQueueCapacity(frameWith(92, {32, 16, 0})), 32 * 91);
}

TEST(QueueSegment, FillsTheQueueUpToItsCapacity) {
    struct Case {
        NearViewPadding view;
        std::size_t blocks;
        std::uint16_t end;
    };
    for (const Case& c : {Case{{}, 48, 1504}, Case{{88, 16, 56}, 92, 2912}}) {
        NearTrackFrame frame = frameWith(c.blocks, c.view);
        // Block 1 counts as taken, since a segment that is not the first appends behind earlier
        // ones.
        frame.queueEnd = 64;
        // 99 differs from the examined segment 5, which keeps the opponent out of this test.
        frame.opponentSegment = 99;
        // Point 0 of a later segment is not queued again, so five segments of 30 points offer 5 x
        // 29 = 145 blocks, more than the 89 free ones (2 to 90) of the larger queue.
        for (int k = 0; k < 5; ++k) {
            // The state is built anew because queueSegment marks the points it has queued and
            // advances the point counter.
            NearTrackGeometryState state = visibleSegment(120);
            queueSegment(state, frame, false);
        }
        EXPECT_EQ(frame.queueEnd, c.end);
        EXPECT_EQ(frame.blocks[c.end / 32 - 1].segment, 5) << "last block filled";
        EXPECT_EQ(frame.blocks[c.end / 32].slots[0].visible, 0) << "nothing past the capacity";
        EXPECT_EQ(frame.segmentQueued[5], 1);
    }
}

TEST(QueueSegment, FirstSegmentLeavesSlotsZeroToThreeOfBlockOneToTheRays) {
    NearTrackGeometryState state = visibleSegment(8);
    state.head.block.aheadPointByte1 = 10;
    NearTrackFrame frame = frameWith(48);
    queueSegment(state, frame, true);
    // Points 0 and 1: block 1 has no back edges, block 2 links to point 0.
    EXPECT_EQ(frame.queueEnd, 96);
    EXPECT_EQ(frame.blocks[1].slots[0].visible, 0);
    EXPECT_EQ(frame.blocks[1].slots[4].visible, 1);
    EXPECT_EQ(frame.blocks[1].slots[4].queueOffset, 32);
    EXPECT_EQ(frame.blocks[1].slots[4].slotNumber, 4);
    // x equals the vertex index here, so 4 and 0 show the edge running from side A of point 1 back
    // to side A of point 0.
    EXPECT_EQ(frame.blocks[2].slots[0].endA.x, 4);
    EXPECT_EQ(frame.blocks[2].slots[0].endB.x, 0);
    EXPECT_EQ(frame.blocks[2].segment, 5);
    // Point counter 10 then 11: colours 9 and 3 by the parity of the points.
    EXPECT_EQ(frame.blocks[1].edgeLineColour, 9);
    EXPECT_EQ(frame.blocks[2].edgeLineColour, 3);
    EXPECT_EQ(state.head.block.aheadPointByte1, 12);
    EXPECT_EQ(state.pointFlags[0], 0x80) << "queued points are marked as done";
}

TEST(QueueSegment, HiddenPointsAreSkippedButCounted) {
    NearTrackGeometryState state = visibleSegment(12);
    // A negative height hides a vertex; index 4 is side A of point 1, and hiding that one side is
    // enough to skip the point.
    nearVertexAt(state, 4).height = static_cast<std::int16_t>(0x8000);
    NearTrackFrame frame = frameWith(48);
    frame.queueEnd = 64;
    queueSegment(state, frame, false);
    EXPECT_EQ(frame.queueEnd, 96) << "only point 2 is queued";
    EXPECT_EQ(frame.blocks[2].slots[0].endB.x, 0) << "linked back to point 0, the last queued";
    // Points 1 and 2 are both counted, although point 1 got no block.
    EXPECT_EQ(state.head.block.aheadPointByte1, 2);
}

TEST(QueueSegment, RefusesIncompleteSegments) {
    // 2 and 6 are not multiples of 4 and would end within a point; 124 is one, but means 31
    // points, and the feet have room for 30 before the tops begin at 120.
    for (const std::uint8_t doubleLength : {2, 6, 124}) {
        NearTrackGeometryState state = visibleSegment(4);
        state.head.block.geometry.length = static_cast<std::uint8_t>(doubleLength / 2);
        NearTrackFrame frame = frameWith(48);
        EXPECT_EQ(thrownMessage<std::invalid_argument>([&] { queueSegment(state, frame, false); }),
                  "Near queue requires complete cross-sections")
            << int{doubleLength};
        EXPECT_EQ(
            thrownMessage<std::invalid_argument>([&] { runVisibilityPass(state, 0, frame, {}); }),
            "Near visibility requires complete cross-sections")
            << int{doubleLength};
    }
    NearTrackGeometryState state = visibleSegment(8);
    state.head.block.examinedSegment = 100;
    NearTrackFrame frame = frameWith(48);
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { queueSegment(state, frame, false); }),
              "Near segment outside track");
}

TEST(StoreQueueSlot, ChargesTheBudgetUntilItIsSpent) {
    NearTrackFrame frame = frameWith(48);
    frame.fillTotal = 8990;
    // The total is compared with the limit before the area is added: 8990 is below 9000, so all
    // 266 are charged and the total may end above the limit.
    storeQueueSlot(frame, 36, slotWithArea(266));
    EXPECT_EQ(frame.fillTotal, 9256) << "charged while below the limit";
    EXPECT_EQ(frame.blocks[1].slots[1].visible, 1);
    storeQueueSlot(frame, 40, slotWithArea(20));
    EXPECT_EQ(frame.fillTotal, 9256);
    EXPECT_EQ(frame.blocks[1].slots[2].visible, 0) << "stored empty once the limit is reached";
    EXPECT_EQ(frame.blocks[1].slots[2].flags, 0x80);
    EXPECT_EQ(frame.blocks[1].slots[2].queueOffset, 32);
    EXPECT_EQ(frame.blocks[1].slots[2].slotNumber, 2);
    NearTrackFrame wide = frameWith(92, {304, 16, 56});
    wide.fillTotal = 9256;
    storeQueueSlot(wide, 40, slotWithArea(20));
    EXPECT_EQ(wide.fillTotal, 9276) << "the ultrawide view's limit is 47,460";
}

TEST(StoreQueueSlot, RefusesOffsetsOutsideTheSlots) {
    NearTrackFrame frame = frameWith(48);
    // 28 works out as slot 7 of block 0, 30 and 34 are not multiples of 4, and 48 x 32 is the
    // first offset past the last block.
    for (const std::uint32_t offset : {28u, 30u, 34u, 48u * 32u}) {
        EXPECT_EQ(thrownMessage<std::out_of_range>(
                      [&] { storeQueueSlot(frame, offset, NearPolygonSlot{}); }),
                  "Near queue edge offset outside slots")
            << offset;
    }
}

TEST(QueueEdge, HiddenEndsGiveAnEmptySlotAndBadOffsetsFail) {
    NearTrackGeometryState state = visibleSegment(8);
    nearVertexAt(state, 2).height = -1;
    NearTrackFrame frame = frameWith(48);
    queueEdge(frame, 36, state, 0, 2);
    EXPECT_EQ(frame.blocks[1].slots[1].visible, 0);
    queueEdge(frame, 40, state, 0, 4);
    EXPECT_EQ(frame.blocks[1].slots[2].visible, 1);
    // An index must be even and below 240: 3 falls between two vertices, 240 is one past the last.
    for (const std::uint32_t bad : {3u, 240u}) {
        EXPECT_EQ(thrownMessage<std::out_of_range>([&] { queueEdge(frame, 36, state, bad, 0); }),
                  "Near vertex byte index outside buffers")
            << bad;
    }
}

TEST(MarkOpponentOffset, FarAheadTakesTheLastBlockElseTheHeightStepDecides) {
    struct Case {
        std::int16_t word;
        std::uint8_t lastFlags;
        std::uint16_t offset;
    };
    // The last block starts at 160 - 32 = 128. A word of -300 takes it whatever the flags, but
    // -256 is not yet far ahead: there bit 0x20 in the last block's pointFlags chooses between 128
    // and the block before it, 96.
    for (const Case& c :
         {Case{-300, 0, 128}, Case{-256, 0, 96}, Case{-256, 0x20, 128}, Case{100, 0x20, 128}}) {
        NearTrackFrame frame = frameWith(48);
        frame.queueEnd = 160;
        frame.blocks[4].pointFlags = c.lastFlags;
        frame.opponentWord = c.word;
        frame.opponentVertexOffset = 8;
        markOpponentOffset(frame);
        EXPECT_EQ(frame.opponentQueueOffset, c.offset) << c.word << " " << int{c.lastFlags};
        // The vertex offset is replaced by 255 in all four cases, whichever block was chosen.
        EXPECT_EQ(frame.opponentVertexOffset, 255);
    }
}

TEST(RunVisibilityPass, RaisesLinkedWallTopsAndRebuildsThePreviousVertical) {
    NearTrackGeometryState state = visibleSegment(12);
    for (std::uint32_t j = 120; j < 132; j += 2) {
        nearVertexAt(state, j).height = static_cast<std::int16_t>(0x8000);
    }
    nearVertexAt(state, 124).height = 0x200;  // point 1's side A top is already shown
    NearTrackFrame frame = frameWith(48);
    frame.queueEnd = 96;
    std::vector<std::uint32_t> raised;
    // The callback receives the index of the foot and shows the top 120 above it.
    runVisibilityPass(state, 0x80, frame, [&](std::uint32_t j) {
        raised.push_back(j);
        nearVertexAt(state, j + 120).height = 0x200;
    });
    // Side A (linked): its last point is raised; the scan finds point 1's shown top and the
    // search the next hidden one, point 0. Side B is not linked and has no shown top.
    EXPECT_EQ(raised, (std::vector<std::uint32_t>{8, 0}));
    EXPECT_EQ(state.pointFlags[2] & 0x40, 0x40);
    // Point 1 gets the bit as well, although its top was shown from the start and the callback was
    // not called for it.
    EXPECT_EQ(state.pointFlags[1] & 0x40, 0x40);
    EXPECT_EQ(state.pointFlags[0] & 0x40, 0x40);
    // Point 0 is the previous segment's last block: its side A vertical (slot 4) is rebuilt.
    EXPECT_EQ(frame.blocks[2].slots[4].visible, 1);
    EXPECT_EQ(frame.blocks[2].slots[4].endA.y, 0) << "from the raised top";
    // Row 4 is the foot at vertex 0 and row 0 its top at vertex 120, so the rebuilt vertical spans
    // the 4 rows that visibleSegment puts between them.
    EXPECT_EQ(frame.blocks[2].slots[4].endB.y, 4);
}

}  // namespace
}  // namespace tvn
