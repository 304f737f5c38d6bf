/*
 * Checks three steps of building a near track segment, each called alone on a small hand-made
 * track. One loads point heights and flags, one carries the end of a segment to the front of the
 * next, and one projects a wall top from a lower vertex. A vertex is addressed by an even offset
 * j: entry j / 2 of the lower row up to 118, with its wall top at j + 120. A point is a pair of
 * vertices and takes four offsets.
 */
#include "render/near/near_segment_steps.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"
#include "render/hand_track.h"

namespace tvn {
namespace {

using fixtures::thrownMessage;
using render_test::handTrack;

// The state of the hand track's segment 0 about to be built, geometry loaded.
NearTrackGeometryState stateFor(const TrackProgressData& track) {
    NearTrackGeometryState state;
    state.head.block.geometry = loadSegmentGeometry(track.tables, 0);
    return state;
}

TEST(LoadPointHeights, NearPointsGetBothHeightsAndTheStartSegmentMark) {
    const TrackProgressData track = handTrack(4, 0);
    NearTrackGeometryState state = stateFor(track);
    loadPointHeights(track, state);
    // Vertices 0 and 2 add 100 to their profile word, 1 and 3 add 200. From point 0 to point 1 the
    // sides fall by 356 - 164 = 192 and 712 - 296 = 416, both under 640, so no step flag joins the
    // mark below.
    EXPECT_EQ(state.lowerVertices[0].height, 0x100 + 100);
    EXPECT_EQ(state.lowerVertices[1].height, 0x200 + 200);
    EXPECT_EQ(state.lowerVertices[2].height, 0x040 + 100);
    EXPECT_EQ(state.lowerVertices[3].height, 0x060 + 200);
    EXPECT_EQ(state.pointFlags[1], 1);  // last point of the start segment, no height step
    EXPECT_EQ(state.head.block.aheadPointWord1, 1);  // sectionsDrawn += point count
}

TEST(LoadPointHeights, StepOf640OrMoreMarksThePoint) {
    TrackProgressData track = handTrack(4, 0);
    track.tables.database[0x301] = 0x0A;  // 0xA00 + 100 against 0x100 + 100
    NearTrackGeometryState state = stateFor(track);
    // Segment 0 is then no longer the start segment, so mark 1 stays out and the flag is exactly
    // 0x20. The step itself is 0xA00 - 0x100 = 2,304.
    state.startSegment = 9;
    loadPointHeights(track, state);
    EXPECT_EQ(state.pointFlags[1], 0x20);
}

TEST(LoadPointHeights, DistantUnflaggedPointsAreLeftOut) {
    TrackProgressData track = handTrack(6, 0);
    track.tables.database[0x301] = 0x0A;
    NearTrackGeometryState state = stateFor(track);
    state.startSegment = 9;
    state.head.block.aheadPointWord1 = 50;  // m = 0: only the first and last points are kept
    loadPointHeights(track, state);
    EXPECT_TRUE(state.lowerVertices[2].hidden());
    EXPECT_TRUE(state.lowerVertices[3].hidden());
    EXPECT_EQ(state.lowerVertices[4].height, 100);
    EXPECT_EQ(state.pointFlags[2], 0);  // the hidden neighbour gives no height to compare
    // In the second segment the hidden neighbour's height is read from the profile.
    NearTrackGeometryState second = stateFor(track);
    second.startSegment = 9;
    second.secondSegment = 1;
    second.head.block.aheadPointWord1 = 50;
    loadPointHeights(track, second);
    // Point 2 is 100 high and its neighbour 0xA00 + 100 in the profile, a step of 2,560, so the
    // flag appears here although it did not above.
    EXPECT_EQ(second.pointFlags[2], 0x20);
}

TEST(LoadPointHeights, FlaggedLastPointIsHiddenWhenFarEnough) {
    TrackProgressData track = handTrack(6, 0);
    // Byte 0x300 + 2 belongs to point 2, the last of this six-vertex segment. Its bit 7 cancels
    // the exception that keeps a last point at this same distance in the test above.
    track.tables.database[0x302] = 0x80;
    NearTrackGeometryState state = stateFor(track);
    state.head.block.aheadPointWord1 = 50;
    loadPointHeights(track, state);
    EXPECT_EQ(state.pointFlags[2], 0x80);
    EXPECT_TRUE(state.lowerVertices[4].hidden());
    EXPECT_TRUE(state.lowerVertices[5].hidden());
}

TEST(LoadPointHeights, RefusesALastPointOutsideTheFlagArray) {
    const TrackProgressData track = handTrack(62, 0);  // 2L - 4 = 120
    NearTrackGeometryState state = stateFor(track);
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { loadPointHeights(track, state); }),
              "Near flag cross-section outside array");
}

// Gives each of the 60 lower and 60 upper vertices its own offset as height, so a height found
// elsewhere later tells which vertex it was copied from.
NearTrackGeometryState numberedState() {
    NearTrackGeometryState state;
    for (std::uint32_t j = 0; j < 240; j += 2) {
        nearVertexAt(state, j).height = static_cast<std::int16_t>(j);
    }
    return state;
}

TEST(CarryLastPoint, MovesTheLastPointToPointZero) {
    NearTrackGeometryState state = numberedState();
    // The source starts one point before n, at 12 - 4 = 8. Both rows move alike: 8 and 10 go to 0
    // and 2, 128 and 130 go to 120 and 122.
    state.lastSideMark = 8;  // n = 12
    carryLastPoint(state);
    EXPECT_EQ(nearVertexAt(state, 0).height, 8);
    EXPECT_EQ(nearVertexAt(state, 2).height, 10);
    EXPECT_EQ(nearVertexAt(state, 120).height, 128);
    EXPECT_EQ(nearVertexAt(state, 122).height, 130);
    EXPECT_EQ(state.sideMarks, (std::array<std::uint8_t, 2>{0, 2}));
}

TEST(CarryLastPoint, WithoutASideMarkTheSegmentEndIsUsedAndControlCanStopIt) {
    NearTrackGeometryState state = numberedState();
    // Bit 7 means there is no side mark, so n comes from doubleLength and the source is 16 - 4 =
    // 12.
    state.lastSideMark = 0x80;
    state.head.block.geometry.doubleLength = 16;
    carryLastPoint(state);
    EXPECT_EQ(nearVertexAt(state, 0).height, 12);
    NearTrackGeometryState stopped = numberedState();
    // With bit 7 set here nothing is copied: vertex 0 keeps its own number, 0, while firstOffset
    // still goes back to 0.
    stopped.carryControl = 0x80;
    stopped.firstOffset = 4;
    carryLastPoint(stopped);
    EXPECT_EQ(stopped.firstOffset, 0);
    EXPECT_EQ(nearVertexAt(stopped, 0).height, 0);
    NearTrackGeometryState underflow = numberedState();
    underflow.lastSideMark = 0x80;
    underflow.head.block.geometry.doubleLength = 2;
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { carryLastPoint(underflow); }),
              "Near coordinate carry underflows");
}

// The hand track with the polar tables arctangent[k] = 4k, distance[k] = 32k.
TrackProgressData polarHandTrack(std::uint8_t segmentType) {
    TrackProgressData track = render_test::handTrack(4, segmentType);
    for (std::size_t k = 0; k < 2048; ++k) {
        // Straight-line tables turn every lookup into a multiplication that can be checked by
        // hand. The largest entries, 8,188 and 65,504, still fit 16 bits.
        track.arctangent[k] = static_cast<std::uint16_t>(4 * k);
        track.hypotenuse[k] = static_cast<std::uint16_t>(32 * k);
    }
    return track;
}

TEST(RaiseUpperVertex, ProjectsTheWallTopOverTheLowerVertex) {
    const TrackProgressData track = polarHandTrack(0);
    NearTrackGeometryState state = stateFor(track);
    state.head.block = render_test::handHead();
    state.head.block.geometry = loadSegmentGeometry(track.tables, 0);
    state.head.transform.rollCosine = 0x7FFF;
    // j = 2 reads the plan point at 47 + 4: (300, 200) + (0x10, 0x20) = (316, 232).
    // Horizontal: index ((232 << 16) / 316) >> 5 = 1,503, angle 0x4000 - 6,012 = 10,372, length
    // 316 + 170 = 486 -> 10,372 / 8 = 1,296, screen (1,296 x 0x7FFF >> 15) / 4 + 128 = 451.
    // Vertical: e = 0x400 - 0x200, h = 128, index 539, angle 2,156 -> 269 -> 268 / 4 + 64.
    raiseUpperVertex(track, state, 2);
    const NearVertex& upper = nearVertexAt(state, 122);
    EXPECT_EQ(upper.height, 0x200);
    EXPECT_EQ(upper.horizontal, 451);
    EXPECT_EQ(upper.vertical, 131);
    // The view point holds the same position in units of 16: 316 / 16, 128 / 16 and 232 / 16. The
    // depth ratio is the inverse of the last.
    EXPECT_EQ(upper.view, (RenderPoint{19.75, 8.0, 14.5}));
    EXPECT_DOUBLE_EQ(upper.depthRatio, 1.0 / 14.5);
    EXPECT_EQ(state.planDistance, 486);
}

TEST(RaiseUpperVertex, ReversedSegmentCountsFromTheEndAndBadOffsetsFail) {
    const TrackProgressData track = polarHandTrack(0x10);
    NearTrackGeometryState state = stateFor(track);
    state.head.block.offsetX = 0x10;
    state.head.block.offsetZ = 0x20;
    raiseUpperVertex(track, state, 2);  // 47 + 16 - 4 - 4 = 55: (100, 400)
    EXPECT_EQ(state.head.block.segmentX, 116);
    EXPECT_EQ(state.head.block.segmentZ, 432);
    // An odd offset names no vertex, and 120 is already in the upper row, so neither has a wall
    // top to raise.
    for (std::uint32_t offset : {3u, 120u}) {
        EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>(
                      [&] { raiseUpperVertex(track, state, offset); }),
                  "Invalid near lower vertex index")
            << offset;
    }
}

}  // namespace
}  // namespace tvn
