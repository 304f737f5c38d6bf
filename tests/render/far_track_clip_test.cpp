#include "render/far/far_track_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "far_track_scene.h"
#include "hand_polar_tables.h"
#include "render/far/far_track.h"
#include "render/far/far_track_painter.h"

// Far pieces reaching behind the observer, cut where they meet depth 1. Every screen position is
// worked out from the far track's rules with the linear tables (the angle of ratio index k is 4k,
// a length is its larger component): a cut point lies at depth 1, so its plan offset (8 x its
// view point, in half units) is scaled by the largest power of two that keeps its magnitudes
// (and the eye's height over it / 8, for the row) within 8,191.
namespace tvn {
namespace {

using render_test::FarScene;
using render_test::farScene;
using render_test::kOriginal;
using render_test::kUltrawide;

// The far track's first point lies behind the observer: segment 3 in the observer's own cell
// row, its first section at z -512 (32 behind, 8 to either side; `sideB` moves side B's end).
// The near track's last point lies 2 ahead, 1 to either side (screen 110 and 146, row 100,
// depth ratio 0.5), its side B wall top raised 8 below the eye (row 90) and its side B vertical
// and cross edge queued in its last block.
struct BehindScene {
    TrackMeshSource source;
    FarScene scene;
};

BehindScene behindScene(const NearViewPadding& view, std::int16_t sideB = -512) {
    BehindScene s{render_test::straightRoad(25), farScene(view)};
    s.source.segmentCells[3] = 0x00;
    s.source.sections[12].z0 = -512;
    s.source.sections[12].z1 = sideB;
    NearTrackGeometryState& state = s.scene.state;
    state.upperVertices[1] = NearVertex{kRaisedVertexHeight, 146, 90, 0.5, {1.0, 8.0, 2.0}};
    NearQueueBlock& last = s.scene.frame.blocks[9];
    last.slots[5] = buildEdgeSlot(nearEdgePointOf(state.upperVertices[1]),
                                  nearEdgePointOf(state.lowerVertices[1]), view);
    last.slots[6] = buildEdgeSlot(nearEdgePointOf(state.lowerVertices[1]),
                                  nearEdgePointOf(state.lowerVertices[0]), view);
    return s;
}

struct End {
    std::int32_t x;
    std::int32_t y;
    double depthRatio;
};

void expectEdge(const NearPolygonSlot& slot, End a, End b, const char* what) {
    EXPECT_EQ(slot.visible, 1) << what;
    EXPECT_EQ(slot.endA.x, a.x) << what;
    EXPECT_EQ(slot.endA.y, a.y) << what;
    EXPECT_DOUBLE_EQ(slot.endA.depthRatio, a.depthRatio) << what;
    EXPECT_EQ(slot.endB.x, b.x) << what;
    EXPECT_EQ(slot.endB.y, b.y) << what;
    EXPECT_DOUBLE_EQ(slot.endB.depthRatio, b.depthRatio) << what;
}

// Side A from the near point (-1, 2) to the far one (-8, -32) meets depth 1 a 34th of the way,
// at x = -1 - 7 / 34 = -1.2059, on the road (height 0, the eye 1,024 above, 16 in view units).
// Across: (-9.647, 8) x 2^9 = (-4,939, 4,096), index 268,435,456 / 4,939 >> 5 = 1,698, angle
// 0xC000 + 6,792 = -9,592 as i16, -1,199 in eighths. Down: 128 x 2^5 = 4,096 over the length
// of (-309, 256), 309: index 154, angle 0x4000 - 616 = 15,768, 1,971 in eighths. On the screen
// (-1,199 >> 2) + 128 = -172 and (1,970 >> 2) + 64 = 556 (a full-scale cosine takes 1 off).
// Side B mirrors it: 1,199 -> 1,198 -> 427. The wall top of side B, 8 below the eye: 64 x 2^6 =
// 4,096 over the length of (617, 512), 617: index 308, angle 15,152, 1,894 -> row 537.
TEST(FarTrackClip, APieceReachingBehindTheObserverEndsWhereItMeetsDepthOne) {
    const render_test::LinearPolarTables tables;
    const BehindScene s = behindScene(kUltrawide);
    const FarTrackFrame far = buildFarTrack(s.source, tables.view(), s.scene.state, s.scene.frame);
    ASSERT_EQ(far.farVertexEnd, 8) << "the point behind ends the far track";
    const NearVertex cut = farDepthLimitVertex(far.lowerVertices[0], far.lowerVertices[2],
                                               far.state.head, tables.view());
    EXPECT_EQ(cut.horizontal, -172);
    EXPECT_EQ(cut.vertical, 556);
    EXPECT_EQ(cut.depthRatio, 1.0);
    EXPECT_EQ(cut.height, 0);
    EXPECT_DOUBLE_EQ(cut.view.x, -1.0 - 7.0 / 34.0);
    EXPECT_EQ(cut.view.y, 16.0);
    EXPECT_EQ(cut.view.z, 1.0);

    ASSERT_EQ(far.clippedPieces.size(), 1u);
    const FarClippedPiece& piece = far.clippedPieces[0];
    EXPECT_EQ(piece.offset, 320u);
    EXPECT_TRUE(piece.outlines[0].empty()) << "side A's wall is not raised at the near end";
    // Side B's wall: its top and foot cut at depth 1, the near vertical as queued, and the
    // vertical at depth 1 closing it (wholly below the view: 10).
    const std::vector<NearPolygonSlot>& wall = piece.outlines[1];
    ASSERT_EQ(wall.size(), 4u);
    expectEdge(wall[0], {427, 537, 1.0}, {146, 90, 0.5}, "wall top");
    EXPECT_EQ(wall[1], s.scene.frame.blocks[9].slots[5]);
    expectEdge(wall[2], {427, 556, 1.0}, {146, 100, 0.5}, "wall foot");
    expectEdge(wall[3], {427, 556, 1.0}, {427, 537, 1.0}, "wall at depth 1");
    EXPECT_EQ(wall[0].area, 2 * (184 - 90) + 10);
    EXPECT_EQ(wall[2].area, 2 * (184 - 100) + 10);
    EXPECT_EQ(wall[3].area, 10);
    EXPECT_EQ(wall[3].slotNumber, 7);
    // The road: both sides cut, the near cross edge as queued, the edge along depth 1 between
    // the two cuts in place of the far cross edge, which lies wholly behind.
    const std::vector<NearPolygonSlot>& road = piece.outlines[2];
    ASSERT_EQ(road.size(), 4u);
    EXPECT_EQ(road[0], wall[2]);
    EXPECT_EQ(road[1], s.scene.frame.blocks[9].slots[6]);
    expectEdge(road[2], {-172, 556, 1.0}, {110, 100, 0.5}, "side A");
    expectEdge(road[3], {-172, 556, 1.0}, {427, 556, 1.0}, "road at depth 1");
    EXPECT_EQ(piece.crossLine.visible, 0) << "no cross line behind the observer";

    // The painter draws the outlines in place of the queued quads, and no cross line though the
    // point carries one.
    std::vector<NearTrackDrawCommand> commands;
    paintFarQueue(commands, far, NearPainterRecord{}, nullptr);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, 1);
    EXPECT_EQ(commands[0].slots, wall);
    EXPECT_EQ(commands[1].kind, 2);
    EXPECT_EQ(commands[1].slots, road);

    // The original view joins the near point to the far one behind as queued: side B's foot
    // runs from the point's screen angle (3,840 eighths, column 1,087; row 191) back.
    const BehindScene original = behindScene(kOriginal);
    const FarTrackFrame queued =
        buildFarTrack(original.source, tables.view(), original.scene.state, original.scene.frame);
    EXPECT_TRUE(queued.clippedPieces.empty());
    expectEdge(queued.blocks[10].slots[1], {1087, 191, 1.0}, {146, 100, 0.5}, "queued side B");
}

// Side B's end 16 ahead (z1 256) while side A's lies behind: the road keeps its side B edge and
// its part of the far cross edge, from side B's end (column 255, row 319) to where that edge
// meets depth 1: 15 / 48 of the way to side A, at x = 3, plan (24, 8) x 2^8 = (6,144, 2,048),
// index 682, angle 0x4000 - 2,728, 1,707 -> column 554; down over 768: index 384, 1,856 ->
// row 527. An edge along depth 1 joins it to side A's cut: five edges. The next piece starts
// from that same point, so it starts from the same cut cross edge.
TEST(FarTrackClip, APieceWithOneCornerBehindKeepsTheRoadInSightUpToDepthOne) {
    const render_test::LinearPolarTables tables;
    const BehindScene s = behindScene(kUltrawide, 256);
    const FarTrackFrame far = buildFarTrack(s.source, tables.view(), s.scene.state, s.scene.frame);
    ASSERT_GE(far.clippedPieces.size(), 2u);
    const FarClippedPiece& first = far.clippedPieces[0];
    ASSERT_EQ(first.offset, 320u);
    const std::vector<NearPolygonSlot>& road = first.outlines[2];
    ASSERT_EQ(road.size(), 5u);
    expectEdge(road[0], {255, 319, 1.0 / 16}, {554, 527, 1.0}, "far cross in sight");
    EXPECT_EQ(road[1], far.blocks[10].slots[1]) << "side B wholly in sight";
    EXPECT_EQ(road[2], s.scene.frame.blocks[9].slots[6]);
    expectEdge(road[3], {-172, 556, 1.0}, {110, 100, 0.5}, "side A");
    expectEdge(road[4], {-172, 556, 1.0}, {554, 527, 1.0}, "road at depth 1");
    EXPECT_EQ(first.crossLine, road[0]);

    const FarClippedPiece& next = far.clippedPieces[1];
    EXPECT_EQ(next.offset, 352u);
    const std::vector<NearPolygonSlot>& after = next.outlines[2];
    EXPECT_NE(std::find(after.begin(), after.end(), first.crossLine), after.end());
}

// A piece whose four corners all lie nearer than depth 1 shows nothing at all; a far track
// wholly in sight has nothing to cut.
TEST(FarTrackClip, APieceWhollyBehindTheObserverShowsNothing) {
    const render_test::LinearPolarTables tables;
    BehindScene s = behindScene(kUltrawide);
    for (const std::size_t side : {0, 1}) {
        s.scene.state.lowerVertices[side].view.z = 0.5;
        s.scene.state.upperVertices[side].view.z = 0.5;
    }
    const FarTrackFrame far = buildFarTrack(s.source, tables.view(), s.scene.state, s.scene.frame);
    ASSERT_EQ(far.clippedPieces.size(), 1u);
    for (const std::vector<NearPolygonSlot>& outline : far.clippedPieces[0].outlines) {
        EXPECT_TRUE(outline.empty());
    }
    std::vector<NearTrackDrawCommand> commands;
    paintFarQueue(commands, far, NearPainterRecord{}, nullptr);
    EXPECT_TRUE(commands.empty());

    // Nine points ahead (a far limit of 40), all in sight.
    const FarScene ahead = farScene(kUltrawide);
    const FarTrackFrame inSight = buildFarTrack(render_test::straightRoad(25, 4, 40), tables.view(),
                                                ahead.state, ahead.frame);
    EXPECT_EQ(inSight.farVertexEnd, 40);
    EXPECT_TRUE(inSight.clippedPieces.empty());
}

}  // namespace
}  // namespace tvn
