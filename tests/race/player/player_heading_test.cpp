#include "race/player/player_heading.h"

#include <gtest/gtest.h>

#include <string>

#include "race/support/synthetic_lap.h"
#include "race/track/track_records.h"

namespace tvn::motion {
namespace {

constexpr std::uint16_t w(int v) {
    return static_cast<std::uint16_t>(v);
}

constexpr std::uint16_t magnitudeOf(std::uint16_t v) {
    return static_cast<std::int16_t>(v) < 0 ? w(-static_cast<std::int16_t>(v)) : v;
}

TEST(SteerTowardTrack, SnapsByTheExcessFarOffAndStepsBySpeedNearTheHeading) {
    struct Case {
        std::string name;
        std::uint16_t error, speed;
        std::uint16_t yawAfter;
        std::uint8_t factorAfter;
    };
    const Case cases[] = {
        // u = 8192 >= 7680: yaw moves by 512 with the error's sign; the factor is untouched.
        {"far right", 0x2000, 0x1000, 0x1200, 0xAA},
        {"far left", 0xE000, 0x1000, 0x0E00, 0xAA},
        // k = 100, n = 4096 + 2560: (6656 x 100) >> 15 = 20.
        {"near", 100, 0x1000, 0x1000 + 20, 100},
        // k = 255; |0x8000| + 2560 is negative as a word, so n = 0x7F00: 253.
        {"full speed", 300, 0x8000, 0x1000 + 253, 255},
        // (2560 x 1) >> 15 = 0 turns at least 1.
        {"crawl right", 1, 0, 0x1001, 1},
        {"crawl left", 0xFFFF, 0, 0x0FFF, 1},
    };
    for (const Case& c : cases) {
        HeadingState state;
        state.yaw = 0x1000;
        state.b1BB1A = 0xAA;
        state.error = c.error;
        state.magnitude = magnitudeOf(c.error);
        steerTowardTrack(c.speed, state);
        EXPECT_EQ(state.yaw, c.yawAfter) << c.name;
        EXPECT_EQ(state.b1BB1A, c.factorAfter) << c.name;
        EXPECT_EQ(state.turnSide, c.error >> 8) << c.name;
    }
}

// Track 0 of the synthetic lap: segments 0..3 straight, segment 4 curved (link 0x81), none
// reversed, no end flag, 8 points, shape byte 24 zero. The bias words are stated here, each
// different and none zero, so that a wrong pick shows.
class FollowTrackHeading : public testing::Test {
protected:
    FollowTrackHeading() : tables_(readPlayerStepTables(test::syntheticLapImage())) {
        inputs_.bias = {0xD061, 0x378F, 0xE5B1};
        inputs_.yawRate = 100;
        inputs_.onGround = 1;
    }

    void SetUp() override {
        const SegmentGeometry straight = loadSegmentGeometry(tables_.tables, 0);
        const SegmentGeometry curved = loadSegmentGeometry(tables_.tables, 4);
        ASSERT_EQ(straight.linkByte & 0x80, 0);
        ASSERT_EQ(curved.linkByte & 0x80, 0x80);
        for (const SegmentGeometry& g : {straight, curved}) {
            ASSERT_EQ(g.reversedFlag, 0);
            ASSERT_EQ(g.endFlag, 0);
            ASSERT_EQ(g.pointCount, 8);
            ASSERT_EQ(g.shapeByte24, 0);
        }
    }

    PlayerStepTables tables_;
    HeadingInputs inputs_;
};

TEST_F(FollowTrackHeading, StraightWithoutTurnSideSteersAndDampsTheYawRate) {
    // e = (0x2FA0 XOR 0) + 0xD061 = 1: a one-unit turn, torque -RY.
    inputs_.carSegment = 0;
    inputs_.roadDirection = 0x2FA0;
    inputs_.speedWord = 0x0400;
    HeadingState state;
    followTrackHeading(tables_.tables, inputs_, state);
    EXPECT_EQ(state.segment, 0);
    EXPECT_EQ(state.error, 1);
    EXPECT_EQ(state.magnitude, 1);
    EXPECT_EQ(state.scaled, 16);
    EXPECT_EQ(state.yaw, 1);
    EXPECT_EQ(state.b1BB1A, 1);
    EXPECT_EQ(state.yawTorque, w(-100));
}

TEST_F(FollowTrackHeading, TwoPointsBeforeTheEndFollowsTheNextSegment) {
    inputs_.carSegment = 3;
    inputs_.progressPoint = 7;  // 8 - 7 < 2
    HeadingState state;
    followTrackHeading(tables_.tables, inputs_, state);
    EXPECT_EQ(state.segment, 4);
    EXPECT_EQ(state.geometry, loadSegmentGeometry(tables_.tables, 4));
    inputs_.progressPoint = 6;
    followTrackHeading(tables_.tables, inputs_, state);
    EXPECT_EQ(state.segment, 3);
}

TEST_F(FollowTrackHeading, TurnSideScalesTheSpeedIntoTheYawTorque) {
    struct Case {
        std::string name;
        std::uint8_t segment, turnSide;
        std::uint16_t road, speed;
        std::uint8_t onGround;
        std::uint16_t yawAfter, torque;
        std::uint8_t factor, turnSideAfter, b1BB1B;
    };
    const Case cases[] = {
        // Straight, e = 0x0400 (u 1024, scaled 0x4000): d XOR 0x04 = 0x05 is not negative, so
        // g = 0 + 0x40; p = (2048 x 64) >> 8 = 512, q = 64, TY = 64 - 100.
        {"straight toward", 0, 0x01, 0x339F, 0x0800, 1, 0, w(64 - 100), 64, 0x01, 0x05},
        {"straight in the air", 0, 0x01, 0x339F, 0x0800, 0, 0, 0, 64, 0x01, 0x05},
        // Curved (bias 0x378F), d = 0x80 and f = 0 differ in sign: d := f, g = 0 - 35 = 221;
        // p = (256 x 221) >> 8 = 221, q = 27; e = 0x3800 > 7679 steers by 14336 - 7680.
        {"curve side flips", 4, 0x80, 0x0071, 0x0100, 1, 0x1A00, w(27 - 100), 221, 0x38, 0xB8},
        // Curved, same sign: g = 0 + 45 + 0x40 = 109; q = 109 >> 3 = 13.
        {"curve same side", 4, 0x01, 0xCC71, 0x0100, 1, 0, w(13 - 100), 109, 0x01, 0x05},
        // Curved without a turn side: d := f = 0, g = 0, and the far error steers.
        {"curve from rest", 4, 0x00, 0x0071, 0x0100, 1, 0x1A00, w(-100), 0, 0x38, 0x00},
    };
    for (const Case& c : cases) {
        inputs_.carSegment = c.segment;
        inputs_.roadDirection = c.road;
        inputs_.speedWord = c.speed;
        inputs_.onGround = c.onGround;
        HeadingState state;
        state.turnSide = c.turnSide;
        followTrackHeading(tables_.tables, inputs_, state);
        EXPECT_EQ(state.yaw, c.yawAfter) << c.name;
        EXPECT_EQ(state.yawTorque, c.torque) << c.name;
        EXPECT_EQ(state.b1BB1A, c.factor) << c.name;
        EXPECT_EQ(state.turnSide, c.turnSideAfter) << c.name;
        EXPECT_EQ(state.b1BB1B, c.b1BB1B) << c.name;
    }
}

// On the notched lap the road direction is turned half round on a segment driven backwards, and
// a curve's bias is the third word when it is reversed or has the end flag (one but not both),
// else the second; a straight's is the first whatever its flags. Road 0x2FA0, heading 0.
TEST(FollowTrackHeadingBackwards, TurnsTheRoadRoundAndPicksTheBiasByTheFlags) {
    const PlayerStepTables tables = readPlayerStepTables(test::notchedLapImage());
    HeadingInputs inputs;
    inputs.bias = {0xD061, 0x378F, 0xE5B1};
    inputs.roadDirection = 0x2FA0;
    const struct {
        const char* name;
        std::uint8_t segment;
        std::uint16_t error;
    } cases[] = {
        {"straight", 16, 0x0001},                    // 0x2FA0 + 0xD061
        {"reversed straight", 19, 0x8001},           // 0xAFA0 + 0xD061
        {"right-hand corner", 15, 0x672F},           // 0x2FA0 + 0x378F
        {"left-hand curve, end flag", 17, 0x1551},   // 0x2FA0 + 0xE5B1
        {"reversed right-hand corner", 18, 0x9551},  // 0xAFA0 + 0xE5B1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        inputs.carSegment = c.segment;
        HeadingState state;
        followTrackHeading(tables.tables, inputs, state);
        EXPECT_EQ(state.error, c.error);
    }
}

}  // namespace
}  // namespace tvn::motion
