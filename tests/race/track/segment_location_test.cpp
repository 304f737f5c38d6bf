#include "race/track/segment_location.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures/synthetic_track_database.h"
#include "fixtures/synthetic_trig_tables.h"
#include "fixtures/thrown_message.h"
#include "fixtures/track_database_builder.h"
#include "race/support/synthetic_lap.h"

namespace tvn {
namespace {

using fixtures::ShapeRecord;
using test::worldAt;

// The right-hand curve of the synthetic lap: it turns round (2048, 0) from 0xC000 (start angle
// 0x300 x 64) with an along factor of 32; side A, lateral 0, lies at radius 1,216.
ShapeRecord curve(std::uint8_t link, bool endFlag = false) {
    ShapeRecord shape;
    shape.link = link;
    shape.word2 = 2048;
    shape.startAngle = 0x300;
    shape.curveFactor = 32;
    shape.lateralOrigin = 1216;
    shape.length = 18;
    shape.endFlag = endFlag;
    return shape;
}

// A hand-made track for the segment search: segment i's type, cell and the shapes of the
// curve types used.
class HandTrack : public testing::Test {
protected:
    HandTrack() : db_(0x150, 0x2000) {
        ShapeRecord straight;
        straight.word2 = 832;
        straight.length = 18;
        db_.setShape(0, straight);
        db_.setShape(1, curve(0x81));
        db_.setShape(3, curve(0x81, true));
        db_.setShape(4, curve(0x81));
        db_.setShape(5, curve(0x82));
        ShapeRecord diagonal;
        diagonal.link = 0x40;
        diagonal.word2 = 100;
        diagonal.word4 = 0x2000;
        diagonal.diagonalFactor = 200;
        diagonal.length = 18;
        db_.setShape(6, diagonal);
        db_.setShape(7, curve(0x83));
        db_.setShape(8, curve(0x80));
        db_.setShape(12, curve(0x81));
        db_.setPiece(0, std::vector<std::uint8_t>(9, 0));
        track_.arctangent = fixtures::syntheticArctangent();
        track_.hypotenuse = fixtures::syntheticHypotenuse();
        track_.curvePerspective = fixtures::synthetic_track::kCurvePerspective;
    }

    void setSegments(std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> segments) {
        std::uint8_t i = 0;
        for (const auto& [type, cell] : segments) {
            track_.tables.segmentType[i] = type;
            track_.segmentCell[i] = cell;
            ++i;
        }
        track_.tables.segmentCount = i;
        track_.tables.database = db_.database();
    }

    // The car at (x, z) with the given car words, on segment `segment`.
    void locate(std::uint8_t segment, std::uint32_t x, std::uint32_t z,
                TrackProgressCarWords car = {}) {
        state_.worldX = x;
        state_.worldZ = z;
        state_.examinedSegment = segment;
        toQuadrantFrame(car, state_);
        locateOnSegment(track_, car, state_);
    }

    fixtures::TrackDatabaseBuilder db_;
    TrackProgressData track_;
    TrackProgressState state_;
};

// A diagonal piece (link bit 6): lateral ((x - z) x 23,168 >> 15) - 100 and along
// (200 x (x + z)) >> 8, the road direction the shape's 0x2000 plus the segment heading.
TEST_F(HandTrack, MeasuresADiagonalPieceAcrossAndAlongItsDiagonal) {
    setSegments({{0x06, 0x11}});
    locate(0, worldAt(1, 300), worldAt(1, 100));
    EXPECT_EQ(state_.segmentX, 300);
    EXPECT_EQ(state_.segmentZ, 100);
    EXPECT_EQ(state_.lateral, 41);  // 200 x 23,168 >> 15 = 141
    EXPECT_EQ(state_.along, 312);
    EXPECT_EQ(state_.factorByte, 200);
    EXPECT_EQ(state_.roadDirection, 0x2000);

    locate(0, worldAt(1, 100), worldAt(1, 300));
    EXPECT_EQ(state_.lateral, static_cast<std::uint16_t>(-242));  // -4,633,600 >> 15 = -142
    EXPECT_EQ(state_.along, 312);
}

// The relative heading takes its low byte from the car's heading byte: 0x0000 - 0x0010 turns
// the frame into the 0xC000 case, (offset z + 2048, -offset x).
TEST_F(HandTrack, BuildsTheRelativeHeadingWithTheHeadingByte) {
    setSegments({{0x00, 0x11}});
    locate(0, worldAt(1, 1024), worldAt(1, 512), {0, 0, 0, 0x0010});
    EXPECT_EQ(state_.relativeHeading, 0xFFF0);
    EXPECT_EQ(state_.segmentX, 1536);
    EXPECT_EQ(state_.segmentZ, 1024);
    EXPECT_EQ(state_.lateral, 704);
    EXPECT_EQ(state_.roadDirection, 0x0010);
}

struct ShiftCase {
    std::uint8_t type;
    std::uint16_t along;
};

class CurveAlongShift : public HandTrack, public testing::WithParamInterface<ShiftCase> {};

// At 45 degrees round the curve, |0xE000 - 0xC000| x 32 >> 8 = 1,024, then shifted by the
// link byte's low two bits: >> 1, as it is, << 1, << 2.
TEST_P(CurveAlongShift, ShiftsTheAlongByTheLinkByte) {
    setSegments({{GetParam().type, 0x72}});
    locate(0, worldAt(2, 1324), worldAt(7, 724));
    EXPECT_EQ(state_.polarAngle, 0xE000);
    EXPECT_EQ(state_.along, GetParam().along);
}

INSTANTIATE_TEST_SUITE_P(Links, CurveAlongShift,
                         testing::Values(ShiftCase{8, 512}, ShiftCase{1, 1024}, ShiftCase{5, 2048},
                                         ShiftCase{7, 4096}));

// With the end flag set the lateral counts from the other side, radius - 1,216, and the road
// direction turns by 0x8000: 0x6000 - 0x8000 - 0x4000.
TEST_F(HandTrack, CountsTheLateralFromTheOtherEdgeWithTheEndFlag) {
    setSegments({{0x03, 0x72}});
    locate(0, worldAt(2, 1324), worldAt(7, 724));
    EXPECT_EQ(state_.radius, 1023);
    EXPECT_EQ(state_.lateral, static_cast<std::uint16_t>(1023 - 1216));
    EXPECT_EQ(state_.roadDirection, 0xA000);
    EXPECT_EQ(state_.factorByte, 48);  // the perspective factor of curve type 3
}

// Past the end of a curve of type 1 or 3 (along about 2,300 at 11.25 degrees beyond it:
// (2,300 >> 7) + 2 >= 18) the search moves on to a following segment of type 4, once.
class CurveContinuation : public HandTrack, public testing::WithParamInterface<std::uint8_t> {};

TEST_P(CurveContinuation, MovesOnToAFollowingTypeFourSegment) {
    setSegments({{GetParam(), 0x72}, {0x04, 0x73}, {0x00, 0x74}});
    locate(0, worldAt(3, 200), worldAt(7, 1004));
    EXPECT_EQ(state_.examinedSegment, 1);
    EXPECT_EQ(state_.quadrantByte, 0) << "the segment left";
    EXPECT_EQ(state_.geometry.curveType, 4);
    EXPECT_EQ(state_.factorByte, 32);  // type 4's perspective factor
}

INSTANTIATE_TEST_SUITE_P(CurveTypes, CurveContinuation, testing::Values(0x01, 0x03));

TEST_F(HandTrack, StaysOnTheCurveWhenTheNextSegmentIsNotOfTypeFour) {
    setSegments({{0x01, 0x72}, {0x00, 0x73}});
    state_.quadrantByte = 0x99;
    locate(0, worldAt(3, 200), worldAt(7, 1004));
    EXPECT_EQ(state_.examinedSegment, 0);
    EXPECT_EQ(state_.quadrantByte, 0) << "from the quadrant word, unchanged";
    EXPECT_EQ(state_.factorByte, 48);
    EXPECT_GT(state_.along, 2048);
}

TEST_F(HandTrack, ContinuesBackwardsOnAReversedCurveWrappingToTheLastSegment) {
    setSegments({{0x11, 0x72}, {0x00, 0x73}, {0x04, 0x74}});
    locate(0, worldAt(3, 200), worldAt(7, 1004));
    EXPECT_EQ(state_.examinedSegment, 2);
}

TEST_F(HandTrack, RefusesAPolarCoordinateOfMagnitude0x8000) {
    // The segment 15 cells to the right: offset x 0x7800, plus the centre's 2,048.
    setSegments({{0x01, 0x7F}});
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>(
                  [&] { locate(0, worldAt(0, 0), worldAt(7, 0)); }),
              "Track polar coordinate outside valid signed magnitude domain")
        << "expected a refusal";
}

TEST_F(HandTrack, RefusesACurveTypeBeyondThePerspectiveTable) {
    setSegments({{0x0C, 0x72}});
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>(
                  [&] { locate(0, worldAt(2, 1324), worldAt(7, 724)); }),
              "Curved geometry type outside perspective table")
        << "expected a refusal";
}

TEST_F(HandTrack, RefusesAShapeWordPastTheDatabase) {
    // A curved shape whose length byte sits at 3, so that the segment geometry is complete at
    // offset 9 but the radius word at 9 needs offset 10 too.
    const std::uint32_t shape = db_.addContent({3, 0x81, 0, 8, 18, 0, 0, 3, 32, 0});
    db_.setPointer(2 * 9, shape);
    setSegments({{0x09, 0x72}});
    track_.tables.database.resize(shape + 10);
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>(
                  [&] { locate(0, worldAt(2, 1324), worldAt(7, 724)); }),
              "Track progress geometry read outside database")
        << "expected a refusal";
}

struct ZoneCase {
    const char* name;
    std::uint16_t lateral;
    std::uint8_t reversed;
    std::uint8_t offTrackBefore;
    std::uint16_t edgeOffset;
    std::uint8_t edgeFlags;
    std::uint8_t offTrackAfter;
    bool fallStarts;
    std::uint8_t fallSide;
};

class LateralZone : public testing::TestWithParam<ZoneCase> {};

TEST_P(LateralZone, SetsTheEdgeFlagsAndStartsOrEndsAFall) {
    const ZoneCase& c = GetParam();
    TrackProgressState state;
    state.lateral = c.lateral;
    state.geometry.reversedFlag = c.reversed;
    state.offTrack = c.offTrackBefore;
    state.edgeFlags = 0x55;
    state.fallTimer = 5;
    state.fallSide = 0x33;
    state.fallByte = 7;
    state.particleY.fill(100);
    classifyLateralZone(state);
    EXPECT_EQ(state.edgeOffset, c.edgeOffset);
    EXPECT_EQ(state.edgeFlags, c.edgeFlags);
    EXPECT_EQ(state.offTrack, c.offTrackAfter);
    EXPECT_EQ(state.fallTimer, c.fallStarts ? 16 : 5);
    EXPECT_EQ(state.fallSide, c.fallStarts ? c.fallSide : 0x33);
    EXPECT_EQ(state.particleY[17], c.fallStarts ? 212 : 100);
    const bool backOnRoad = c.offTrackAfter == 0 && c.offTrackBefore != 0;
    EXPECT_EQ(state.fallByte, backOnRoad || (c.offTrackAfter == 0 && !c.fallStarts) ? 0 : 7);
}

INSTANTIATE_TEST_SUITE_P(
    Laterals, LateralZone,
    testing::Values(ZoneCase{"Centre", 192, 0, 0x80, 0, 0, 0, false, 0},
                    ZoneCase{"LeftEdge", 0, 0, 0, static_cast<std::uint16_t>(-192), 0x80, 0, false,
                             0},
                    ZoneCase{"RightEdge", 384, 0, 0, 192, 2, 0, false, 0},
                    ZoneCase{"FallsRight", 448, 0, 0, 256, 2, 0x80, true, 0x01},
                    ZoneCase{"FallsLeft", static_cast<std::uint16_t>(-64), 0, 0,
                             static_cast<std::uint16_t>(-256), 0x80, 0x80, true, 0xFF},
                    ZoneCase{"FallsOnlyOnce", 492, 0, 0x80, 300, 2, 0x80, false, 0},
                    ZoneCase{"HeldByAnotherStep", 192, 0, 0x40, 0, 0, 0x40, false, 0},
                    ZoneCase{"ReversedCountsFromTheOtherSide", 0, 0x80, 0, 192, 2, 0, false, 0},
                    ZoneCase{"MostNegativeOffset", static_cast<std::uint16_t>(192 - 32768), 0, 0,
                             0x8000, 0x80, 0x80, true, 0x80}),
    [](const testing::TestParamInfo<ZoneCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tvn
