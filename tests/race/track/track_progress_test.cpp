#include "race/track/track_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "fixtures/thrown_message.h"
#include "race/support/synthetic_lap.h"

namespace tvn {
namespace {

using test::worldAt;

struct QuadrantCase {
    const char* name;
    std::uint32_t x, y, z;
    std::uint16_t heading, pitch, cameraHeight;
    // Expected.
    std::uint16_t quadrant;
    std::uint32_t worldX, worldZ, quadrantX, quadrantZ;
    std::uint8_t xCell, zCell, xFraction, zFraction;
    std::uint16_t heightWord, eyeHeight;
    std::uint8_t offsetXLow, fineX, offsetZLow, fineZ;
    std::uint16_t quadrantHeading;
};

class QuadrantFrame : public testing::TestWithParam<QuadrantCase> {};

TEST_P(QuadrantFrame, RotatesThePositionAndDerivesCellsOffsetsAndEyeHeight) {
    const QuadrantCase& c = GetParam();
    TrackProgressState state;
    state.worldX = c.x;
    state.worldY = c.y;
    state.worldZ = c.z;
    state.offsetX = 0xAB00;  // the high bytes are left to the segment search
    state.offsetZ = 0xCD00;
    toQuadrantFrame({c.pitch, c.heading, c.cameraHeight, 0}, state);
    EXPECT_EQ(state.quadrantWord, c.quadrant);
    EXPECT_EQ(state.quadrantByte, c.quadrant >> 8);
    EXPECT_EQ(state.worldX, c.worldX);
    EXPECT_EQ(state.worldZ, c.worldZ);
    EXPECT_EQ(state.quadrantX, c.quadrantX);
    EXPECT_EQ(state.quadrantZ, c.quadrantZ);
    EXPECT_EQ(state.xCell, c.xCell);
    EXPECT_EQ(state.zCell, c.zCell);
    EXPECT_EQ(state.xFraction, c.xFraction);
    EXPECT_EQ(state.zFraction, c.zFraction);
    EXPECT_EQ(state.heightWord, c.heightWord);
    EXPECT_EQ(state.eyeHeight, c.eyeHeight);
    EXPECT_EQ(state.offsetX, 0xAB00 | c.offsetXLow);
    EXPECT_EQ(state.fineX, c.fineX);
    EXPECT_EQ(state.offsetZ, 0xCD00 | c.offsetZLow);
    EXPECT_EQ(state.fineZ, c.fineZ);
    EXPECT_EQ(state.quadrantHeading, c.quadrantHeading);
}

// x = 0x01234567: cell 2, fraction (x >> 15) & 0xFF = 0x46, in-cell (x >> 12) & 0x7FF = 0x234;
// z = 0x02345678: cell 4, fraction 0x68, in-cell 0x345. y >> 11 = 0x246. With the camera height
// word below 1,280 the eye height is (h + 1,920) / 16 + the height word = 120 + 582. The
// quadrant position of heading 0x4000 is (2^27 - z, x) = (0x5CBA988, x), so its in-cell offset
// is 0x4BA and -0x4BA = 0xFB46.
INSTANTIATE_TEST_SUITE_P(
    Positions, QuadrantFrame,
    testing::Values(
        QuadrantCase{"QuadrantZero", 0x01234567, 0x00123456, 0x02345678, 0x1000,     0,    0,
                     0x0000,         0x01234567, 0x02345678, 0x01234567, 0x02345678, 2,    4,
                     0x46,           0x68,       0x246,      702,        0xCC,       0xFD, 0xBB,
                     0xFC,           0x1000},
        QuadrantCase{
            "QuadrantRight", 0x01234567, 0x00123456, 0x02345678, 0x4000, 0,    0,     0x4000,
            0x01234567,      0x02345678, 0x05CBA988, 0x01234567, 2,      4,    0x46,  0x68,
            0x246,           702,        0x46,       0xFB,       0xCC,   0xFD, 0x0000},
        QuadrantCase{"QuadrantBack", 0x01234567, 0x00123456, 0x02345678, 0x7000,     0,    0,
                     0x8000,         0x01234567, 0x02345678, 0x06DCBA99, 0x05CBA988, 2,    4,
                     0x46,           0x68,       0x246,      702,        0x35,       0xFA, 0x46,
                     0xFB,           0xF000},
        QuadrantCase{"QuadrantLeft", 0x01234567, 0x00123456, 0x02345678, 0xA000,     0,    0,
                     0xC000,         0x01234567, 0x02345678, 0x02345678, 0x06DCBA99, 2,    4,
                     0x46,           0x68,       0x246,      702,        0xBB,       0xFC, 0x35,
                     0xFA,           0xE000},
        // Low 16 bits of 0 are bumped to 1; a camera word of 1,280 takes 2 x 1,280 + 640.
        QuadrantCase{"GridLinesAndAFastCamera",
                     0x01230000,
                     0x00000800,
                     0x07FF0000,
                     0x2001,
                     0,
                     1280,
                     0x4000,
                     0x01230001,
                     0x07FF0001,
                     0x0000FFFF,
                     0x01230001,
                     2,
                     15,
                     0x46,
                     0xFE,
                     0x0001,
                     201,
                     0xF1,
                     0xFF,
                     0xD0,
                     0xFD,
                     0xE000},
        // A negative camera word counts as below 1,280; a pitch of -3 adds ceil(3 / 2) = 2.
        QuadrantCase{"NegativeCameraAndPitch",
                     0x00800001,
                     0,
                     0x00800001,
                     0x1FFF,
                     0xFFFD,
                     0xFF00,
                     0x0000,
                     0x00800001,
                     0x00800001,
                     0x00800001,
                     0x00800001,
                     1,
                     1,
                     0,
                     0,
                     0,
                     104,
                     0x00,
                     0x00,
                     0x00,
                     0x00,
                     0x1FFE},
        // 2 x 0x7FFF + 640 wraps to 638; a pitch of -32,768 adds 16,384.
        QuadrantCase{"WrappingEyeHeight",
                     0x00800001,
                     0,
                     0x00800001,
                     0xE000,
                     0x8000,
                     0x7FFF,
                     0x0000,
                     0x00800001,
                     0x00800001,
                     0x00800001,
                     0x00800001,
                     1,
                     1,
                     0,
                     0,
                     0,
                     1063,
                     0x00,
                     0x00,
                     0x00,
                     0x00,
                     0xE000}),
    [](const testing::TestParamInfo<QuadrantCase>& info) { return info.param.name; });

class LapProgress : public testing::Test {
protected:
    explicit LapProgress(const ChipRamImage& image = test::syntheticLapImage())
        : track_(readTrackProgressData(image)), state_(readNearTrackFrameInputs(image)) {}

    bool stepAt(std::uint32_t x, std::uint32_t z, std::uint16_t heading = 0) {
        state_.worldX = x;
        state_.worldZ = z;
        state_.worldY = 0x00100000;
        return stepTrackProgress(track_, {0, heading, 0, 0}, state_);
    }

    TrackProgressData track_;
    TrackProgressState state_;
};

// Segment 1 fills cell (2, 4) with a straight at heading 0 whose lateral origin is 832: a car
// 1,024 across and 512 along is on the centre line (lateral 192) two points in.
TEST_F(LapProgress, PlacesACarOnAStraight) {
    state_.offTrack = 0x80;
    ASSERT_TRUE(stepAt(worldAt(2, 1024), worldAt(4, 512)));
    EXPECT_EQ(state_.examinedSegment, 1);
    EXPECT_EQ(state_.carSegment, 1);
    EXPECT_EQ(state_.lastRoadSegment, 1);
    EXPECT_EQ(state_.offsetX, 0xFC00);
    EXPECT_EQ(state_.offsetZ, 0xFE00);
    EXPECT_EQ(state_.segmentX, 1024);
    EXPECT_EQ(state_.segmentZ, 512);
    EXPECT_EQ(state_.lateral, 192);
    EXPECT_EQ(state_.along, 512);
    EXPECT_EQ(state_.roadDirection, 0);
    EXPECT_EQ(state_.edgeOffset, 0);
    EXPECT_EQ(state_.edgeFlags, 0);
    EXPECT_EQ(state_.offTrack, 0) << "back on the road";
    EXPECT_EQ(state_.workByte, 0x40);  // z cell << 4
    EXPECT_EQ(state_.clearWordHigh, 0);
    EXPECT_EQ(state_.clearWordLow, 0);
    // Progress 512; 512 + 64 = 0x240 is inside the segment: t = 2.
    EXPECT_EQ(state_.progress, 512);
    EXPECT_EQ(state_.progressAhead, 0x0240);
    EXPECT_EQ(state_.aheadStep1, 12);
    EXPECT_EQ(state_.aheadStep2, 6);
    EXPECT_EQ(state_.aheadPointWord1, 30);  // 0 - 2 + 32
    EXPECT_EQ(state_.aheadPointWord2, 30);
    EXPECT_EQ(state_.aheadPointByte1, 30);
    EXPECT_EQ(state_.aheadPointByte2, 30);
    EXPECT_EQ(state_.aheadHighByte, 0x02);
}

TEST_F(LapProgress, WrapsTheProgressAheadPastTheSegmentEnd) {
    // 2,000 + 64 = 2,064 reaches 8 points x 256: only its low byte is kept, with bit 15.
    ASSERT_TRUE(stepAt(worldAt(2, 1024), worldAt(4, 2000)));
    EXPECT_EQ(state_.progressAhead, 0x8010);
    EXPECT_EQ(state_.aheadStep1, 4);
    EXPECT_EQ(state_.aheadStep2, 2);
    EXPECT_EQ(state_.aheadPointWord1, 33);  // 8 - 7 + 32
    EXPECT_EQ(state_.aheadHighByte, 0x80);
}

// Segment 4 is the right-hand curve in cell (2, 7) round (2048, 0). A car on the centre line
// (radius 1,024) at 45 degrees is at (1324, 724): the centre lies at (724, -724) from it, so
// k = 2,047 and a = 0x2000, the radius 724 + (27,137 x 724) >> 16 = 1,023, the angle
// -0x2000 + 0x8000 = 0x6000 and the polar angle 0xE000; the along is
// 32 x |0xE000 - 0x300 x 64| >> 8 = 1,024. The perspective term (64 x 7) >> 8 = 1 adds 1 / 16,
// nothing, so the lateral is 1,216 - 1,023 = 193.
TEST_F(LapProgress, PlacesACarOnACurve) {
    ASSERT_TRUE(stepAt(worldAt(2, 1324), worldAt(7, 724)));
    EXPECT_EQ(state_.carSegment, 4);
    EXPECT_EQ(state_.segmentX, 724);
    EXPECT_EQ(state_.segmentZ, static_cast<std::uint16_t>(-724));
    EXPECT_EQ(state_.radius, 1023);
    EXPECT_EQ(state_.polarAngle, 0xE000);
    EXPECT_EQ(state_.roadDirection, 0x2000);
    EXPECT_EQ(state_.along, 1024);
    EXPECT_EQ(state_.lateral, 193);
    EXPECT_EQ(state_.factorByte, 64);
}

// Curves and straights alike: the same place seen from each heading quadrant lies at the same
// place on its segment, give or take the one unit by which the quadrant frame truncates.
TEST_F(LapProgress, FindsTheSamePlaceFromEveryHeadingQuadrant) {
    const std::pair<std::uint32_t, std::uint32_t> places[] = {
        {worldAt(2, 1024), worldAt(4, 512)},   // straight
        {worldAt(2, 1324), worldAt(7, 724)},   // curve
        {worldAt(3, 100), worldAt(4, 1024)}};  // empty cell beside the straight
    const auto near = [](std::uint16_t a, std::uint16_t b, int tolerance) {
        const int difference = static_cast<std::int16_t>(a - b);
        return difference >= -tolerance && difference <= tolerance;
    };
    for (const auto& [x, z] : places) {
        ASSERT_TRUE(stepAt(x, z, 0));
        const TrackProgressState ahead = state_;
        for (const std::uint16_t heading : {0x4000, 0x8000, 0xC000}) {
            ASSERT_TRUE(stepAt(x, z, heading));
            EXPECT_EQ(state_.carSegment, ahead.carSegment) << std::hex << heading;
            EXPECT_TRUE(near(state_.lateral, ahead.lateral, 1)) << std::hex << heading;
            EXPECT_TRUE(near(state_.along, ahead.along, 1)) << std::hex << heading;
            EXPECT_TRUE(near(state_.radius, ahead.radius, 1)) << std::hex << heading;
            EXPECT_TRUE(near(state_.polarAngle, ahead.polarAngle, 16)) << std::hex << heading;
        }
    }
}

// Cell (3, 4) is empty. A car 100 in from its left edge and half-way up (fractions x 12, z 128)
// lies on the side of the diagonals that looks left: the straight of cell (2, 4), 2,148 across
// it, so 1,316 from the lateral origin and falling.
TEST_F(LapProgress, PlacesACarInAnEmptyCellOnItsNeighbour) {
    state_.offTrack = 0;
    ASSERT_TRUE(stepAt(worldAt(3, 100), worldAt(4, 1024)));
    EXPECT_EQ(state_.carSegment, 1);
    EXPECT_EQ(state_.factorByte, 128);  // the z fraction
    EXPECT_EQ(state_.workByte, 12);     // the x fraction
    EXPECT_EQ(state_.cellDx, 0xFF);
    EXPECT_EQ(state_.offsetX, 0xF79C);
    EXPECT_EQ(state_.lateral, 1316);
    EXPECT_EQ(state_.edgeOffset, 1124);
    EXPECT_EQ(state_.edgeFlags, 2);
    EXPECT_EQ(state_.offTrack, 0x80);
    EXPECT_EQ(state_.fallTimer, 16);
    EXPECT_EQ(state_.fallSide, 4);
    EXPECT_EQ(state_.particleY[0], 212);
    EXPECT_EQ(state_.particleY[31], 212);
}

// Driven backwards, a segment's progress counts from its end: segment 19 of the notched lap is
// a straight at heading 0 (its along counting up the cell) driven down column 5, and segment 16
// beside it the same straight driven up column 6. With 8 points the end lies at 2,048.
class NotchedLapProgress : public LapProgress {
protected:
    NotchedLapProgress() : LapProgress(test::notchedLapImage()) {}
};

TEST_F(NotchedLapProgress, CountsAReversedSegmentsProgressFromItsEnd) {
    const struct {
        const char* name;
        std::uint32_t column, along;
        std::uint8_t segment;
        std::uint16_t progress, ahead;
        std::uint8_t step1, step2, point;
    } cases[] = {
        // 512 up the cell: 512 + 64 = 0x240, t = 2; the point 0 - 2 + 32.
        {"forward", 6, 512, 16, 512, 0x0240, 12, 6, 30},
        // The same place driven down: 2,048 - 512 = 1,536, + 64 = 0x640, t = 6; 0 - 6 + 32.
        {"reversed", 5, 512, 19, 1536, 0x0640, 28, 14, 26},
        // 50 from the bottom of the cell: 1,998 + 64 = 2,062 passes the end, low byte 0x0E
        // with bit 15, t = 0; the point 8 - 7 + 32.
        {"reversed past the end", 5, 50, 19, 1998, 0x800E, 4, 2, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(stepAt(worldAt(c.column, 1024), worldAt(4, c.along)));
        EXPECT_EQ(state_.carSegment, c.segment);
        EXPECT_EQ(state_.along, c.along);
        EXPECT_EQ(state_.progress, c.progress);
        EXPECT_EQ(state_.progressAhead, c.ahead);
        EXPECT_EQ(state_.aheadStep1, c.step1);
        EXPECT_EQ(state_.aheadStep2, c.step2);
        EXPECT_EQ(state_.aheadPointWord1, c.point);
        EXPECT_EQ(state_.aheadHighByte, c.ahead >> 8);
    }
}

struct LostCase {
    const char* name;
    std::uint32_t x, z;
};

class LapProgressLost : public LapProgress, public testing::WithParamInterface<LostCase> {};

TEST_P(LapProgressLost, ReturnsFalseAndMarksTheCarOffTheTrack) {
    state_.aheadHighByte = 0x12;
    state_.progressAhead = 0x3456;
    state_.aheadPointWord2 = 0x0077;
    state_.aheadPointByte2 = 0x66;
    EXPECT_FALSE(stepAt(GetParam().x, GetParam().z));
    EXPECT_EQ(state_.offTrack, 0xC0);
    EXPECT_EQ(state_.progressAhead, 0x1256);
    EXPECT_EQ(state_.aheadPointWord1, 0x0077);
    EXPECT_EQ(state_.aheadPointByte1, 0x66);
}

INSTANTIATE_TEST_SUITE_P(
    Places, LapProgressLost,
    testing::Values(
        // Cell (0, 0), fractions x 20, z 10: looks one row lower, below the grid.
        LostCase{"BelowTheBottomRow", worldAt(0, 160), worldAt(0, 80)},
        // Cell (0, 5), fractions x 100, z 200: looks at the empty cell above.
        LostCase{"AtAnEmptyNeighbour", worldAt(0, 800), worldAt(5, 1600)},
        // Cell (15, 9), fractions x 250, z 20: looks right, past the grid.
        LostCase{"PastTheRightColumn", worldAt(15, 2000), worldAt(9, 1900)},
        LostCase{"ZOutsideTheGrid", worldAt(2, 1024), worldAt(16, 0x10)},
        // Column 260 would be column 4 in a byte: the cell is checked before it is cut.
        LostCase{"XOutsideTheGrid", worldAt(260, 1024), worldAt(4, 512)}),
    [](const testing::TestParamInfo<LostCase>& info) { return info.param.name; });

TEST_F(LapProgress, KeepsTheLastRoadSegmentWhileAnotherStepHoldsTheCar) {
    state_.lastRoadSegment = 9;
    state_.offTrack = 0x40;
    ASSERT_TRUE(stepAt(worldAt(2, 1024), worldAt(4, 512)));
    EXPECT_EQ(state_.carSegment, 1);
    EXPECT_EQ(state_.lastRoadSegment, 9);
    EXPECT_EQ(state_.offTrack, 0x40);
}

TEST_F(LapProgress, RefusesAGridThatNamesAnUnloadedSegment) {
    track_.cellGrid[0x42] = 20;
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>(
                  [&] { stepAt(worldAt(2, 1024), worldAt(4, 512)); }),
              "Track grid references an unloaded segment")
        << "expected a refusal";
}

TEST_F(LapProgress, RefusesATrackWithoutOneToAHundredSegments) {
    for (const std::uint8_t count : {std::uint8_t{0}, std::uint8_t{101}}) {
        track_.tables.segmentCount = count;
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { stepAt(worldAt(2, 1024), worldAt(4, 512)); }),
                  "Track progress requires 1..100 loaded segments")
            << "expected a refusal";
    }
}

TEST(TrackProgressCarWords, ComeFromTheCarsWordsAndTheAngleAndHeadingBytes) {
    ChipRamImage image;
    image.writeWord(0x1BCE4, 0x1111);
    image.writeWord(0x1BCE6, 0x2222);
    image.writeWord(0x1BD38, 0x3333);
    image.writeByte(0x1BC45, 0x44);
    image.writeByte(0x1BC4B, 0x55);
    const TrackProgressCarWords car = readTrackProgressCarWords(image);
    EXPECT_EQ(car.pitch, 0x1111);
    EXPECT_EQ(car.heading, 0x2222);
    EXPECT_EQ(car.cameraHeight, 0x3333);
    EXPECT_EQ(car.angleWord, 0x4455);
    EXPECT_EQ(car.angleByte(), 0x44);
    EXPECT_EQ(car.headingByte(), 0x55);
}

}  // namespace
}  // namespace tvn
