#include "race/player/wheel_contacts.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures/thrown_message.h"
#include "fixtures/track_database_builder.h"

namespace tvn {
namespace {

struct CornerCase {
    const char* name;
    std::int16_t h0, h1, h2, h3;
    std::uint8_t fx, fy;
    std::int32_t height;
};

class CornerHeights : public testing::TestWithParam<CornerCase> {};

TEST_P(CornerHeights, InterpolatesIn8Dot8) {
    const CornerCase& c = GetParam();
    EXPECT_EQ(interpolateCornerHeights(c.h0, c.h1, c.h2, c.h3, c.fx, c.fy), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, CornerHeights,
    testing::Values(
        // e = 0, d = 256: half-way up, 256 x 128 >> 8.
        CornerCase{"Rising", 0, 0, 1, 1, 0, 128, 128},
        // e = 100 (fx 100 of a step of 1), d = 0, D = -100: -((100 x 3) with its low byte
        // cleared) = -256, so e - 1; a plain shift would give e - 2.
        CornerCase{"FallingRoundsTowardsZero", 0, 1, 0, 0, 100, 3, 99},
        // D = 51,200 is past 32,767: G = D >> 3 = 6,400, scaled back by 8.
        CornerCase{"LargeRise", 0, 0, 200, 200, 0, 255, 51000},
        CornerCase{"LargeFall", 0, 0, -200, -200, 0, 255, -51000},
        // h1 - h0 = -65,535 wraps to 1 before it is scaled by fx.
        CornerCase{"WrappingSideDifference", 32767, -32768, 32767, 32767, 2, 200, 8388353}),
    [](const testing::TestParamInfo<CornerCase>& info) { return info.param.name; });

struct FilterCase {
    const char* name;
    std::uint32_t height;
    std::uint16_t lateral;
    std::uint8_t reversed, speed, pitch;
    WheelContactFilterState before;
    WheelContactFilterState after;
};

class ContactFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(ContactFilter, KeepsOrClampsTheHeightAndSmoothsItAtRest) {
    const FilterCase& c = GetParam();
    WheelContactFilterState contact = c.before;
    filterWheelContactHeight(c.height, c.lateral, c.reversed, c.speed, c.pitch, contact);
    EXPECT_EQ(contact.storedHeight, c.after.storedHeight);
    EXPECT_EQ(contact.rawHeight, c.after.rawHeight);
    EXPECT_EQ(contact.flags, c.after.flags);
    EXPECT_EQ(contact.kerbByte, c.after.kerbByte);
    EXPECT_EQ(contact.sideByte, c.after.sideByte);
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, ContactFilter,
    testing::Values(
        FilterCase{
            "OnTheRoad", 50000, 200, 0, 20, 0, {1, 2, 0x01, 3, 4}, {50000, 50000, 0x01, 3, 4}},
        // Off the road by 16: the height drops by 16 x 16 + 256; the side byte says which side.
        FilterCase{"JustOffTheRoad",
                   50000,
                   400,
                   0,
                   20,
                   0,
                   {1, 2, 0x81, 3, 4},
                   {49488, 49488, 0x01, 3, 64}},
        FilterCase{"JustOffTheLeftOfAReversedRoad",
                   50000,
                   0xFFEC,
                   0x80,
                   20,
                   0,
                   {0, 0, 0x80, 0, 0},
                   {49424, 49424, 0, 0, 64}},
        FilterCase{"OffTheLeftOfARoad",
                   50000,
                   0xFFEC,
                   0,
                   20,
                   0,
                   {0, 0, 0x80, 0, 0},
                   {49424, 49424, 0, 0, 128}},
        // More than 48 off, or below 4,096 once dropped: the height is clamped to 4,096.
        FilterCase{
            "FarOffTheRoad", 50000, 500, 0, 20, 0, {0, 0, 0x80, 0x02, 0}, {4096, 4096, 0, 0x81, 0}},
        FilterCase{
            "OffTheRoadAndLow", 4000, 384, 0, 20, 0, {0, 0, 0x80, 0, 0}, {4096, 4096, 0, 0x80, 0}},
        // Slow and level: the stored height moves half-way, the carry out of bit 31 kept.
        FilterCase{
            "AtRest", 3, 200, 0, 9, 0xFB, {0xFFFFFFFF, 0, 0, 0, 0}, {0x80000001, 3, 0, 0, 0}},
        FilterCase{
            "PitchedTooFarToSmooth", 3, 200, 0, 9, 6, {0xFFFFFFFF, 0, 0, 0, 0}, {3, 3, 0, 0, 0}}),
    [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// Three straight segments (shape 0: L = 18, eight points, lateral scale 170) with a ramp on
// side A (0, 128, ..., 1,024) and a flat side B, both on base height 0x4000: so heights / 32
// are 512 + 4n on side A at point n and 512 on side B. Shape 1 has a lateral scale of 255.
class WheelContacts : public testing::Test {
protected:
    WheelContacts() : db_(0x150, 0x1000) {
        fixtures::ShapeRecord straight;
        straight.length = 18;
        straight.lateralScale = 170;
        straight.alongScale = 64;
        db_.setShape(0, straight);
        straight.lateralScale = 255;
        db_.setShape(1, straight);
        db_.setPiece(1, {0x00, 0x40, 0x01, 0x41, 0x02, 0x42, 0x03, 0x43, 0x04});
        db_.setPiece(0, std::vector<std::uint8_t>(9, 0));
        tables_.segmentCount = 3;
        for (int i = 0; i < 3; ++i) {
            tables_.pieceA[i] = 1;
            tables_.baseHeightA[i] = 0x4000;
            tables_.baseHeightB[i] = 0x4000;
        }
        tables_.database = db_.database();
        inputs_.lateralBase = 192;
        inputs_.alongBase = 0x0300;
        inputs_.segment = 1;
        inputs_.speedByte = 20;
    }

    std::array<WheelContactSample, 3> contacts() {
        return computeWheelContacts(tables_, inputs_, state_);
    }

    fixtures::TrackDatabaseBuilder db_;
    TrackTables tables_;
    WheelContactInputs inputs_;
    WheelContactState state_;
};

// Lateral 192: g = 192 x 170 >> 8 = 127. Along 0x300: point index 6, so points 3 and 4 of both
// sides: 524, 512, 528, 512. Interpolated at (127, 0): 524 x 256 + 127 x -12 = 132,620.
TEST_F(WheelContacts, SampleTheFourPointsUnderEachWheel) {
    const auto samples = contacts();
    for (int k = 0; k < 3; ++k) {
        const WheelContactSample& s = samples[k];
        EXPECT_EQ(s.sampleNumber, k);
        EXPECT_EQ(s.segment, 1);
        EXPECT_EQ(s.lateralFraction, 127);
        EXPECT_EQ(s.alongFraction, 0);
        EXPECT_EQ(s.reversedFlag, 0);
        EXPECT_EQ(s.flags, 0);
        EXPECT_EQ(s.heights, (std::array<std::uint16_t, 4>{524, 512, 528, 512}));
        EXPECT_EQ(s.interpolatedHeight, 132620);
        EXPECT_EQ(s.storedHeight, 132620u);
        EXPECT_EQ(s.rawHeight, 132620u);
    }
    EXPECT_EQ(state_.keptLateral, 127);
    EXPECT_EQ(state_.segment, 1);
    EXPECT_EQ(state_.storedHeights, (std::array<std::uint32_t, 3>{132620, 132620, 132620}));
}

// Lateral 192 + 3,328 / 16 = 400, off the road: g = 255, the flag and the lateral kept; the
// filter drops the height of (524 x 256 - 255 x 12 = 131,084) by 512.
TEST_F(WheelContacts, MarkASampleOffTheRoad) {
    inputs_.lateralOffset = {3328, 3328, 3328};
    const auto samples = contacts();
    EXPECT_EQ(samples[2].flags, 0x80);
    EXPECT_EQ(samples[2].lateralWord, 400);
    EXPECT_EQ(samples[2].lateralFraction, 255);
    EXPECT_EQ(samples[2].interpolatedHeight, 131084);
    EXPECT_EQ(samples[2].rawHeight, 130572u);
    EXPECT_EQ(samples[0].flags, 0x80) << "set again for every sample";
    EXPECT_EQ(state_.flags, 0) << "cleared by the filter";
    EXPECT_EQ(state_.sideByte, 64);
    EXPECT_EQ(state_.keptLateral, 255);
}

TEST_F(WheelContacts, TakeTheDefaultLateralByteWhenTheScaleOverflows) {
    tables_.segmentType[1] = 0x01;  // shape 1: 383 x 255 >> 8 = 381
    inputs_.lateralBase = 383;
    inputs_.defaultLateral = 0x77;
    EXPECT_EQ(contacts()[1].lateralFraction, 0x77);
}

struct NeighbourCase {
    const char* name;
    std::uint8_t segment;
    std::uint16_t alongBase;
    std::uint8_t segment2Type;
    std::uint8_t sampleSegment;
    std::uint8_t lateralFraction;
    std::uint8_t alongFraction;
    std::array<std::uint16_t, 4> heights;
};

class WheelContactNeighbour : public WheelContacts,
                              public testing::WithParamInterface<NeighbourCase> {};

TEST_P(WheelContactNeighbour, TakesTheNeighbouringSegmentPastAnEnd) {
    const NeighbourCase& c = GetParam();
    tables_.segmentType[2] = c.segment2Type;
    inputs_.segment = c.segment;
    inputs_.alongBase = c.alongBase;
    const auto samples = contacts();
    for (const WheelContactSample& s : samples) {
        EXPECT_EQ(s.segment, c.sampleSegment);
        EXPECT_EQ(s.lateralFraction, c.lateralFraction);
        EXPECT_EQ(s.alongFraction, c.alongFraction);
        EXPECT_EQ(s.heights, c.heights);
    }
    EXPECT_EQ(state_.keptLateral, 127) << "before any mirroring";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WheelContactNeighbour,
    testing::Values(
        // Along 0x900: point index 18 reaches length minus 2: forward to segment 2 at index 0.
        NeighbourCase{"Forward", 1, 0x0900, 0x00, 2, 127, 0x00, {512, 512, 516, 512}},
        // Along -256: backward from segment 0 to the last, at index length - 4 = 14.
        NeighbourCase{"BackwardWrapping", 0, 0xFF00, 0x00, 2, 127, 0x00, {540, 512, 544, 512}},
        // Onto a reversed segment: index length - 4 counted from its end (0), the heights in
        // reverse order, and both fractions mirrored (0x10 -> 0xF0, 127 -> 129).
        NeighbourCase{"OntoAReversedSegment", 1, 0x0910, 0x10, 2, 129, 0xF0, {512, 516, 512, 512}}),
    [](const testing::TestParamInfo<NeighbourCase>& info) { return info.param.name; });

TEST_F(WheelContacts, CountPointsFromTheEndOfAReversedSegment) {
    // Reversed segment 1: index 18 - 6 - 4 = 8, points 4 and 5, heights in reverse order; the
    // kept lateral is inverted.
    tables_.segmentType[1] = 0x10;
    const auto samples = contacts();
    EXPECT_EQ(samples[0].heights, (std::array<std::uint16_t, 4>{512, 532, 512, 528}));
    EXPECT_EQ(samples[0].reversedFlag, 0x80);
    EXPECT_EQ(state_.keptLateral, static_cast<std::uint8_t>(~127));
}

TEST_F(WheelContacts, RefuseATrackOrSegmentThatIsNotLoaded) {
    inputs_.segment = 3;
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>([&] { contacts(); }),
              "Player segment outside loaded track")
        << "expected a refusal";
    tables_.segmentCount = 0;
    inputs_.segment = 0;
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] { contacts(); }),
              "Track segment count must be in [1,100]")
        << "expected a refusal";
}

}  // namespace
}  // namespace tvn
