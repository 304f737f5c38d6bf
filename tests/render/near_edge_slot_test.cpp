/*
 * Checks the integer arithmetic that turns two projected points into an edge slot. nearFillLimit
 * sets the fill budget from the view's area, clipToRow moves a point along its edge to a given
 * row, and buildEdgeSlot orders the ends by row, clips them and records flags, area and depth.
 * Expected x values come from 16.16 fixed-point steps whose truncation is part of the result,
 * while depths are compared as doubles. An empty padding, written {}, gives the view of columns 0
 * to 256 and rows 0 to 128.
 */
#include "render/near/near_edge_slot.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

using fixtures::thrownMessage;

NearEdgePoint at(std::int32_t x, std::int32_t y, double depth = 0.0) {
    NearEdgePoint p;
    p.x = x;
    p.y = y;
    p.depthRatio = depth;
    return p;
}

TEST(NearFillLimit, ScalesWithTheViewAreaUpToItsCap) {
    EXPECT_EQ(nearFillLimit({0, 0, 0}), 9000);
    EXPECT_EQ(nearFillLimit({32, 16, 0}), 12656);    // 144 x 320 x 9,000 >> 15
    EXPECT_EQ(nearFillLimit({88, 16, 56}), 23730);   // 200 x 432
    EXPECT_EQ(nearFillLimit({304, 16, 56}), 47460);  // 200 x 864
    // 528 rows x 2,256 columns would give 327,164, so the cap decides.
    EXPECT_EQ(nearFillLimit({1000, 200, 200}), 60000);
}

TEST(ClipToRow, IntegerStepsOfTheThreeSlopeCases) {
    // Flat edge whose row lies beyond its far end: the whole |dx| is taken.
    NearEdgePoint p = at(0, 10);
    clipToRow(p, at(100, 0), -5);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, -5);
    // Flat edge: (100 x ((5 << 16) / 10)) >> 16 = 50.
    p = at(0, 10);
    clipToRow(p, at(100, 0), 5);
    EXPECT_EQ(p.x, 50);
    // Diagonal: h = |t|, signed by dx.
    p = at(0, 0);
    clipToRow(p, at(-30, 30), 12);
    EXPECT_EQ(p.x, -12);
    EXPECT_EQ(p.y, 12);
}

TEST(ClipToRow, RefusesHorizontalEdgesAndUnrepresentableRatios) {
    NearEdgePoint p = at(0, 5);
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { clipToRow(p, at(9, 5), 0); }),
              "Near clipping encountered horizontal outside edge");
    p = at(0, 32767);  // t = -1 - 32767 wraps to -32768
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { clipToRow(p, at(0, 0), -1); }),
              "Near clipping ratio outside original magnitude domain");
}

TEST(BuildEdgeSlot, EdgeCrossingBothRowsIsClippedToTheView) {
    // P1 = (10, 200) moves to row 128 by (72 x ((10 << 16) / 210)) >> 16 = 3; P2 = (20, -10)
    // moves to row 0 by (10 x ((7 << 16) / 138)) >> 16 = 0.
    const NearPolygonSlot slot = buildEdgeSlot(at(10, 200, 0.5), at(20, -10, 1.0), {});
    EXPECT_EQ(slot.visible, 1);
    EXPECT_EQ(slot.flags, 0);
    // Area is twice the clipped rows plus 10: 2 x 128 + 10. The later cases follow the same rule,
    // 40 rows giving 90 and 28 rows giving 66.
    EXPECT_EQ(slot.area, 266);
    EXPECT_EQ(slot.clippedA.x, 13);
    EXPECT_EQ(slot.clippedA.y, 128);
    EXPECT_EQ(slot.clippedB.x, 20);
    EXPECT_EQ(slot.clippedB.y, 0);
    const double depthA = 0.5 + 0.5 * -72.0 / -210.0;
    EXPECT_DOUBLE_EQ(slot.clippedA.depthRatio, depthA);
    // The second clip starts from the end already moved to row 128, hence depthA and 138 rows
    // instead of 0.5 and 210.
    EXPECT_DOUBLE_EQ(slot.clippedB.depthRatio, 1.0 + (depthA - 1.0) * 10.0 / 138.0);
    // endA keeps the point as passed in; only clippedA moves.
    EXPECT_EQ(slot.endA, at(10, 200, 0.5));
}

TEST(BuildEdgeSlot, EdgeWhollyLeftOfTheViewIsFlaggedNotClipped) {
    const NearPolygonSlot kept = buildEdgeSlot(at(-20, 50), at(-5, 10), {});
    EXPECT_EQ(kept.flags, 0x88);
    EXPECT_EQ(kept.area, 90);
    const NearPolygonSlot exchanged = buildEdgeSlot(at(-5, 10), at(-20, 50), {});
    // Bit 0x40 records that the ends were exchanged, added here to the 0x88 of the same edge
    // above.
    EXPECT_EQ(exchanged.flags, 0xC8);
    EXPECT_EQ(exchanged.clippedA.y, 50);  // the end with the larger y
}

TEST(BuildEdgeSlot, WidenedViewMovesTheColumnBorders) {
    // P1 = (-100, 150) to row 128: (400 x ((22 << 16) / 50)) >> 16 = 175 -> x = 75.
    const NearPolygonSlot wide = buildEdgeSlot(at(300, 100), at(-100, 150), {88, 16, 0});
    EXPECT_EQ(wide.flags, 0x40);
    EXPECT_EQ(wide.clippedA.x, 75);
    EXPECT_EQ(wide.clippedA.y, 128);
    EXPECT_EQ(wide.clippedB.x, 300);  // inside columns -88 .. 343
    EXPECT_EQ(wide.area, 66);
    const NearPolygonSlot original = buildEdgeSlot(at(300, 100), at(-100, 150), {});
    // Without padding, column 300 lies past the right border and is brought back to 256.
    EXPECT_EQ(original.clippedB.x, 256);
}

TEST(NearEdgePointOf, TakesTheLowWordsSignExtended) {
    NearVertex v;
    v.horizontal = 0x1FFFF;  // low word 0xFFFF = -1
    v.vertical = 0x00010005;
    v.depthRatio = 0.25;
    const NearEdgePoint p = nearEdgePointOf(v);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 5);
    EXPECT_EQ(p.depthRatio, 0.25);
}

}  // namespace
}  // namespace tvn
