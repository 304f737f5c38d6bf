/*
 * Works the near track geometry through with numbers small enough to check by hand: heights and
 * plan points come from database bytes, segment cells become offsets from the observer, and the
 * polar tables and the roll turn them into screen positions. NearTrackGeometryState carries values
 * between the steps: projectNearPlanPoint leaves planDistance there and nearVerticalAngle uses it,
 * so the projection has to come first. The last tests send whole segments through
 * buildDetailedDepthQuads. Refused input is checked by exception type and exact message.
 */
#include "render/near/near_track_points.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/thrown_message.h"
#include "render/hand_track.h"

namespace tvn {
namespace {

using fixtures::thrownMessage;
using render_test::handHead;
using render_test::handTrack;

TEST(PointHeight, DecodesOneAndTwoByteProfilesWithTheirBaseHeights) {
    std::vector<std::uint8_t> db(0x500, 0);
    SegmentGeometry g;
    g.pieceAWord = 0x00B4;  // 0x300
    g.pieceBWord = 0x00B5;  // 0x400
    g.baseHeightA = 0x0100;
    g.baseHeightB = 0x0002;
    db[0x303] = 0x9C;  // one byte, point 3: bit 7 is the flag -> 0x0C00 + (0x10 << 1)
    EXPECT_EQ(pointHeight(db, g, 0, 3), 0x0C20 + 0x0100);
    // Point 2 now sits at 0x400 + 2 x 2 = 0x404, high byte first. Bit 15 is dropped as a flag, so
    // 0xFF10 reads as 0x7F10.
    g.pieceAByte = 0x80;  // two bytes per point on both sides
    db[0x404] = 0xFF;
    db[0x405] = 0x10;
    EXPECT_EQ(pointHeight(db, g, 1, 2), 0x7F10 + 0x0002);
    // 0x404 is now the last byte present, so the first byte of the pair can be read but the second
    // cannot; a check of the first address alone would miss this.
    db.resize(0x405);
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { pointHeight(db, g, 1, 2); }),
              "Near geometry database read outside image");
}

TEST(ReadPlanPoint, SecondWordWrapsAtTheShapeRecordAndQuadrantsTurnThePoint) {
    std::vector<std::uint8_t> db(0x300, 0);
    db[0x2FE] = 0x23;  // u = 0x0123 at shape + 0xFE
    db[0x2FF] = 0x01;
    db[0x200] = 0x56;  // w = 0x0456 at shape + 0x00, not shape + 0x100
    db[0x201] = 0x04;
    // The origin (0x1000, 0x2000) is added after the turn, so subtracting it from an expected
    // value leaves the turned point.
    const auto at = [&](std::uint8_t quadrant) {
        return readPlanPoint(db, 0x200, 0xFE, quadrant, 0x1000, 0x2000);
    };
    EXPECT_EQ(at(0x00), (NearPlanPoint{0x1123, 0x2456}));
    // The turn stays inside a square of side 0x800: here x is 0x800 - 0x456 = 0x3AA and z is
    // 0x123. Two turns mirror both coordinates, giving 0x6DD and 0x3AA.
    EXPECT_EQ(at(0x7F), (NearPlanPoint{0x13AA, 0x2123}));  // only bits 6..7 count
    EXPECT_EQ(at(0x80), (NearPlanPoint{0x16DD, 0x23AA}));
    EXPECT_EQ(at(0xC0), (NearPlanPoint{0x1456, 0x26DD}));
}

TEST(SegmentCellOffset, PlacesTheSegmentCellInTheObserverQuadrant) {
    TrackProgressData track;
    track.segmentCell[3] = 0x52;  // row 5, column 2
    TrackProgressState head;
    head.xCell = 4;
    head.zCell = 1;
    head.fineX = 0x03;
    head.fineZ = 0x05;
    // The low bytes 0x11 and 0x22 must survive both calls, since only the high bytes are replaced.
    head.offsetX = 0xAA11;
    head.offsetZ = 0xBB22;
    head.quadrantWord = 0x4000;  // (oz - cz, cx - ox) = (-4, -2)
    segmentCellOffset(track, 3, head);
    EXPECT_EQ(head.cellDx, 0xFC);
    EXPECT_EQ(head.cellDz, 0xFE);
    // One cell is 8 high-byte units: -4 x 8 + 3 = -29, which is 0xE3 as a byte.
    EXPECT_EQ(head.offsetX, 0xE311);  // -32 + 3, low byte kept
    EXPECT_EQ(head.offsetZ, 0xF522);  // -16 + 5
    head.quadrantWord = 0;            // (cx - ox, cz - oz) = (-2, 4)
    segmentCellOffset(track, 3, head);
    EXPECT_EQ(head.offsetX, 0xF311);
    EXPECT_EQ(head.offsetZ, 0x2522);

    // The table has 100 cells: segment 99 is the last one read, 100 is refused untouched.
    track.segmentCell[99] = 0x00;
    // The quadrant word is still 0 from the step above, so the x difference comes from the column
    // alone.
    segmentCellOffset(track, 99, head);
    EXPECT_EQ(head.cellDx, 0xFC);  // cx - ox = 0 - 4
    // Taken after the accepted call, so the comparison below shows that the refusal happens before
    // any field of head is written.
    const TrackProgressState before = head;
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { segmentCellOffset(track, 100, head); }),
              "Near segment outside the segment cell table");
    EXPECT_EQ(head, before);
}

// arctangent[k] = 4k, distance[k] = 32k.
TrackProgressData polarTrack() {
    // Linear tables let a result be traced back to its index, the smaller coordinate x 2,048 / the
    // larger, rounded down: (100, 512) gives 400 and the angle 1,600.
    TrackProgressData track;
    for (std::size_t k = 0; k < 2048; ++k) {
        track.arctangent[k] = static_cast<std::uint16_t>(4 * k);
        track.hypotenuse[k] = static_cast<std::uint16_t>(32 * k);
    }
    return track;
}

TEST(ProjectNearPlanPoint, NormalFormKeepsTheDistanceAndFloorsTheAngle) {
    const TrackProgressData track = polarTrack();
    NearTrackGeometryState state;
    state.head.block.quadrantHeading = 0x0700;
    NearVertex v;
    // (100, 512): index 400, angle 1,600, length 531; (1,600 - 1,792) / 8 = -24.
    projectNearPlanPoint(v, NearPlanPoint{100, 512}, state, polarTablesOf(track));
    EXPECT_EQ(v.horizontal, -24);
    EXPECT_EQ(state.planDistance, 531);
    EXPECT_EQ(state.head.block.segmentX, 100);
    EXPECT_EQ(state.head.block.segmentZ, 512);
    EXPECT_EQ(v.depthRatio, depthClipRatio(100, 512, 0x0700, 16.0));
    EXPECT_EQ(v.view, rotateRenderOffset(100, 512, 0x0700, 16.0));
}

TEST(ProjectNearPlanPoint, HalvedFormSubstitutesThePlanDistance) {
    const TrackProgressData track = polarTrack();
    NearTrackGeometryState state;
    // Bit 7 of viewMode selects the halved form. Its plan distance is Z2 + 0x3100, here 0x091A +
    // 0x3100, with no table lookup.
    state.viewMode = 0x80;
    NearVertex v;
    // X2 = floor(-101 / 2) = -51, Z2 = 0x091A -> plan distance 0x3A1A; the polar of
    // (-51, 0x048D + 0x4900): index 5, angle -20 -> floor(-20 / 8) = -3.
    projectNearPlanPoint(v, NearPlanPoint{-101, 0x1234}, state, polarTablesOf(track));
    EXPECT_EQ(state.planDistance, 0x3A1A);
    EXPECT_EQ(v.horizontal, -3);
}

TEST(NearVerticalAngle, NormalHalvedAndBelowTheEye) {
    const TrackProgressData track = polarTrack();
    NearTrackGeometryState state;
    state.head.block.eyeHeight = 0x400;
    state.head.transform.pitchOffset = 0x100;
    // Stands in for the value projectNearPlanPoint would have stored; the vertical angle takes it
    // as the larger coordinate, 192 x 2,048 / 531 = 740.
    state.planDistance = 531;
    NearVertex v;
    // The eye's height above the point, e, is used twice: e / 4 enters the polar lookup and e / 64
    // becomes view.y, so 768 gives 192 and 12.
    v.height = 0x100;  // e = 768, h = 192: index 740, angle 2,960; (2,960 - 256) / 8
    nearVerticalAngle(v, state, polarTablesOf(track));
    EXPECT_EQ(v.vertical, 338);
    EXPECT_EQ(v.view.y, 12.0);
    state.viewMode = 0x80;  // h = 192 x 0x4C1B >> 15 = 114: index 439, angle 1,756
    nearVerticalAngle(v, state, polarTablesOf(track));
    EXPECT_EQ(v.vertical, 187);
    state.viewMode = 0;
    state.head.transform.pitchOffset = 0;
    v.height = 0x500;  // e = -256, h = -64: index 246, angle -984
    nearVerticalAngle(v, state, polarTablesOf(track));
    EXPECT_EQ(v.vertical, -123);
    EXPECT_EQ(v.view.y, -4.0);
}

TEST(NearPolar, RefusesTheMostNegativeWordWithItsOwnMessage) {
    const TrackProgressData track = polarTrack();
    // -32768 has no positive counterpart in a signed 16-bit word, so its magnitude cannot be
    // formed.
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { nearPolar(-32768, 0, polarTablesOf(track)); }),
              "Near geometry exceeds original signed magnitude domain");
}

TEST(NearScreenPoint, RollsTheAnglesOntoTheScreen) {
    ObserverTransform t;
    t.rollSine = 0x4000;
    t.rollCosine = 0x4000;
    NearVertex v;
    v.horizontal = 200;
    v.vertical = -19;
    // Both results need both incoming angles although they are written back into the same fields.
    // If the new horizontal 150 were used for the vertical, it would come out as 42 instead of 36.
    nearScreenPoint(v, t);
    EXPECT_EQ(v.horizontal, 150);  // (floor(-9.5) + 100) / 4 + 128
    EXPECT_EQ(v.vertical, 36);     // floor((-10 - 100) / 4) + 64
}

TEST(NearVertexAt, RefusesOddAndOutOfRangeOffsets) {
    NearTrackGeometryState state;
    // Offsets count bytes at two per vertex: 118 / 2 = 59 is the last lower vertex, and the upper
    // array covers 120 to 239. That makes 240 the first offset past the end, while 3 falls between
    // two vertices.
    EXPECT_EQ(&nearVertexAt(state, 118), &state.lowerVertices[59]);
    EXPECT_EQ(&nearVertexAt(state, 120), &state.upperVertices[0]);
    for (std::uint32_t offset : {3u, 240u}) {
        EXPECT_EQ(thrownMessage<std::out_of_range>([&] { nearVertexAt(state, offset); }),
                  "Near vertex byte index outside arrays")
            << offset;
    }
}

TEST(BuildDetailedDepthQuads, SegmentOfLengthFourGivesOneQuadInViewSpace) {
    // Plan points plus the cell offset (0x10, 0x20), over 16; heights (0x400 - h) / 64.
    const RenderPoint p0{7.25, 10.4375, 14.5};  // A0: 0x100 + 100
    // Worked for B0: the height is 512 + 200 = 712, so y = (1,024 - 712) / 64 = 4.875; x = (300 +
    // 16) / 16 = 19.75.
    const RenderPoint p1{19.75, 4.875, 14.5};   // B0: 0x200 + 200
    const RenderPoint p2{7.25, 13.4375, 27.0};  // A1: 0x040 + 100
    const RenderPoint p3{19.75, 11.375, 27.0};  // B1: 0x060 + 200
    const auto quads = buildDetailedDepthQuads(handTrack(4, 0x00), handHead(), 0);
    ASSERT_EQ(quads.size(), 1u);
    // The corners go round the outline, A0, B0, B1, A1; listing p2 before p3 would make the quad
    // cross itself.
    EXPECT_EQ(quads[0], (DepthQuad{p0, p1, p3, p2}));
}

TEST(BuildDetailedDepthQuads, ReversedSegmentReadsItsPlanPointsBackwards) {
    // shapeBase = 4 x 4 + 3 + 40 = 59: plan points are read from the last pair down.
    const auto quads = buildDetailedDepthQuads(handTrack(4, 0x10), handHead(), 0);
    ASSERT_EQ(quads.size(), 1u);
    // Only the plan points are reversed: p0 to p3 keep the heights of the forward segment, but p0
    // now stands where p3 stood.
    const RenderPoint p0{19.75, 10.4375, 27.0};
    const RenderPoint p1{7.25, 4.875, 27.0};
    const RenderPoint p2{19.75, 13.4375, 14.5};
    const RenderPoint p3{7.25, 11.375, 14.5};
    EXPECT_EQ(quads[0], (DepthQuad{p0, p1, p3, p2}));
}

TEST(BuildDetailedDepthQuads, RefusesSegmentsOutsideTheCoordinateBuffer) {
    for (std::uint8_t length : {1, 62}) {  // double lengths 2 and 124
        EXPECT_EQ(thrownMessage<std::out_of_range>(
                      [&] { buildDetailedDepthQuads(handTrack(length, 0), handHead(), 0); }),
                  "Detailed depth exceeds segment coordinate buffer")
            << int{length};
    }
    // Length 4 is accepted for segment 0 in the tests above, so this refusal comes from the
    // segment index alone.
    EXPECT_EQ(thrownMessage<std::out_of_range>(
                  [&] { buildDetailedDepthQuads(handTrack(4, 0), handHead(), 1); }),
              "Track segment outside loaded track");
}

}  // namespace
}  // namespace tvn
