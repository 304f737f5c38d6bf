/*
 * Checks the steps that move the car: damping, wheel placement, velocity and gravity in the car's
 * frame, the drive word, the wheel springs and the final position and angles. They use fixed-point
 * words whose right shifts round toward minus infinity, and many cases sit on a rounding or wrap
 * boundary to hold that behaviour. The spring tests pass a wheel and a shared suspension record
 * that stepWheelSpring updates in place. The position tests do the same with a CarPose, whose
 * rates can be cleared by the angle limits.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fixtures/thrown_message.h"
#include "race/player/player_motion_steps.h"
#include "race/support/hand_cosine_table.h"
#include "race/support/synthetic_lap.h"

namespace tvn::motion {
namespace {

// Gives the 16-bit pattern of a signed value, so that negative expectations can be compared with
// the unsigned words.
constexpr std::uint16_t w(int v) {
    return static_cast<std::uint16_t>(v);
}
// The 32-bit counterpart, for heights and positions that may lie below zero.
constexpr std::uint32_t l(long long v) {
    return static_cast<std::uint32_t>(v);
}

TEST(PlayerMotionStepsTest, DampRoundsTowardMinusInfinity) {
    EXPECT_EQ(damp(100), 92);    // 23,800 / 256 = 92.97
    EXPECT_EQ(damp(-100), -93);  // -92.97
    EXPECT_EQ(damp(256), 238);
    // The lowest word scales without overflow because the product needs more than 16 bits: -32768
    // x 238 / 256 is exactly -30464.
    EXPECT_EQ(damp(-32768), -30464);
}

// The coefficients are halved, rounding down, before the subtraction: 101 gives 50 and -33 gives
// -17, so g = 67 >> 5 = 2.
TEST(PlayerMotionStepsTest, WheelOffsetsFromTheCoefficients) {
    MotionCoefficients c{};
    c[34] = w(1024);   // P = 32
    c[35] = w(-1000);  // Q = -1000 >> 5 = -32
    c[31] = w(3000);   // h = (1500 - (-500)) >> 5 = 62
    c[26] = w(-1000);
    c[28] = w(101);  // g = (50 - (-17)) >> 5 = 2
    c[33] = w(-33);
    // The expected words fit P - h, P + h and -P for lateral (32 - 62 = -30, 32 + 62 = 94, -32)
    // and Q - g, Q + g and -Q for along (-34, -30, 32).
    const WheelOffsets offsets = computeWheelOffsets(c);
    EXPECT_EQ(offsets.lateral[0], w(-30));
    EXPECT_EQ(offsets.lateral[1], w(94));
    EXPECT_EQ(offsets.lateral[2], w(-32));
    EXPECT_EQ(offsets.along[0], w(-34));
    EXPECT_EQ(offsets.along[1], w(-30));
    EXPECT_EQ(offsets.along[2], w(32));
}

TEST(PlayerMotionStepsTest, WheelHeightsFromPitchAndRoll) {
    // With the hand table: sine(0x0040) = 128, sine(0xC000) = -32767.
    const QuarterCosineTable table = test::handCosineTable();
    struct Case {
        std::string name;
        std::uint32_t y;
        std::uint16_t pitch, roll;
        std::array<std::uint32_t, 3> heights;
    };
    // A height is y / 256 plus a share of the sines. Pitch counts as sine / 16, so 128 moves the
    // front pair to 256 + 8 and the third wheel to 256 - 8. Roll counts as sine / 32, which gives
    // 4 and -4 and leaves the third wheel alone. In the last case -32767 / 16 rounds down to
    // -2048, while the opposite sign gives 2047, so the sign is applied before the shift.
    const Case cases[] = {
        {"pitch lifts the front", 65536, 0x0040, 0, {264, 264, 248}},
        {"roll tilts left against right", 0, 0, 0x0040, {4, l(-4), 0}},
        {"shift rounds toward minus infinity", 0, 0xC000, 0, {l(-2048), l(-2048), 2047}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(computeWheelHeights(c.y, c.pitch, c.roll, table), c.heights) << c.name;
    }
}

// The second and third components are negated before the shift, not after. That is why equal
// coefficients give 158 and -159, and why -32767 gives a positive 316.
TEST(PlayerMotionStepsTest, GravityInTheCarFrame) {
    MotionCoefficients c{};
    c[14] = 0x4000;    // 16384 x 317 >> 15 = 158.5 -> 158
    c[15] = 0x4000;    // -158.5 -> -159
    c[4] = w(-32767);  // 316.99 -> 316
    const auto gravity = computeGravityInCarFrame(c);
    EXPECT_EQ(gravity[0], 158);
    EXPECT_EQ(gravity[1], w(-159));
    EXPECT_EQ(gravity[2], 316);
}

TEST(PlayerMotionStepsTest, ProjectsWorldVelocityThroughTheSelectors) {
    MotionCoefficients c{};
    c[1] = 0x4000;
    c[2] = 0x2000;
    c[3] = 0x8000;
    c[5] = 0x7FFF;
    // Row 0 uses entries 0, 3 and 6, here coefficients 1, 3 and 9; row 2 uses entries 2, 5 and 8,
    // here 2, 5 and 1. Coefficient 9 is 0, so the 300 adds nothing to row 0.
    const MotionSelectors s{1, 9, 2, 3, 9, 5, 9, 9, 1};
    const CarFrameVelocity v = projectWorldVelocity(1000, -1000, 300, c, s);
    // Row 2: 250 + floor(-999.97) + 150; row 0: 500 + 1000 + 0.
    EXPECT_EQ(v.row2, w(-600));
    EXPECT_EQ(v.row0, 1500);

    // The zeroed selectors make all the terms use coefficient 0. The sum 65,532 does not fit a
    // signed word and is kept as its low 16 bits, not clamped.
    MotionCoefficients full{};
    full[0] = 0x7FFF;
    const CarFrameVelocity wrapped = projectWorldVelocity(32767, 32767, 0, full, MotionSelectors{});
    EXPECT_EQ(wrapped.row2, 0xFFFC);  // 32,766 + 32,766 kept in 16 bits
}

// The coefficient block has 36 words, so 35 is the last valid selector. An unchecked 36 would read
// past its end.
TEST(PlayerMotionStepsTest, RefusesSelectorsOutsideTheBlock) {
    MotionSelectors s{};
    s[21] = 35;
    EXPECT_NO_THROW(checkMotionSelectors(s));
    s[21] = 36;
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>([&] { checkMotionSelectors(s); }),
              "Motion transform selector outside coefficient block");
}

// Below 2048 the drive word is magnitude x 8; from there it is magnitude x 2 + 0x3000. Both give
// 0x4000 at 2048, so the two parts join without a jump.
TEST(PlayerMotionStepsTest, DriveWord) {
    struct Case {
        std::string name;
        std::uint16_t speed;
        std::uint8_t onGround;
        std::uint16_t driveBefore;
        std::uint16_t magnitude, drive;
    };
    // 0x6800 is the first magnitude to overflow: 0xD000 + 0x3000 = 0x10000, replaced by 0xFF00.
    // For 0x8000 the doubling itself wraps to 0, so the overflow goes unseen and 0x3000 remains.
    // In the air the old word loses its own quarter, rounded down: 7 - 1 = 6.
    const Case cases[] = {
        {"slow: magnitude times eight", 0x0100, 1, 0, 0x0100, 0x0800},
        {"just below 2048", 2047, 1, 0, 2047, 0x3FF8},
        {"reverse at 2048", w(-2048), 1, 0, 2048, 0x4000},
        {"largest unclamped", 0x67FF, 1, 0, 0x67FF, 0xFFFE},
        {"clamped", 0x6800, 1, 0, 0x6800, 0xFF00},
        {"-32768 doubles to 0", 0x8000, 1, 0, 0x8000, 0x3000},
        {"airborne loses a quarter", 0x0100, 0, 0xFFFF, 0x0100, 0xC000},
        {"airborne small", 0x0100, 0, 7, 0x0100, 6},
    };
    for (const Case& c : cases) {
        DriveWords words;
        words.drive = c.driveBefore;
        updateDriveWord(c.speed, c.onGround, words);
        EXPECT_EQ(words.magnitude, c.magnitude) << c.name;
        EXPECT_EQ(words.drive, c.drive) << c.name;
    }
}

// One wheel step with its state before and after. The wheel values run compression, load, previous
// load, spring, damage; the shared values run peak, hard landings, impacts, impact flag.
struct SpringCase {
    std::string name;
    std::uint32_t ground;
    WheelSpring before;
    SuspensionShared sharedBefore;
    std::uint8_t springBase, paceBorrow, impactLimit;
    WheelSpring after;
    SuspensionShared sharedAfter;
};

// The cases turn on t, which is s less 256 times springBase. From 1792 up it is an impact: the
// spring is cut to 4607 and the peak can rise. An impact counts unless the pace is borrowed, and
// it damages the wheel only while the count stays below the limit. Thus a count going from 4 to 5
// with limit 5 does no damage. Damage stops at 255: 250 + 52 would be 302.
class WheelSpringTest : public testing::TestWithParam<SpringCase> {};

TEST_P(WheelSpringTest, StepsOneWheel) {
    const SpringCase& c = GetParam();
    WheelSpringInputs inputs;
    // The 300 cancels the wheel height and ride height, 200 + 100, so the compression equals
    // c.ground. A ground of -1000 relies on unsigned wraparound here.
    inputs.groundHeight = c.ground + 300;
    inputs.wheelHeight = 200;
    inputs.rideHeight = 100;
    inputs.springBase = c.springBase;
    inputs.paceBorrow = c.paceBorrow;
    inputs.impactLimit = c.impactLimit;
    WheelSpring wheel = c.before;
    // Copied because the step changes it: impacts start over when t is low, and the peak moves
    // only upward, so 0xC000 survives a later 10,640.
    SuspensionShared shared = c.sharedBefore;
    stepWheelSpring(inputs, wheel, shared);
    EXPECT_EQ(wheel.compression, c.after.compression);
    EXPECT_EQ(wheel.load, c.after.load);
    EXPECT_EQ(wheel.previousLoad, c.after.previousLoad);
    EXPECT_EQ(wheel.spring, c.after.spring);
    EXPECT_EQ(wheel.damage, c.after.damage);
    EXPECT_EQ(shared.peak, c.sharedAfter.peak);
    EXPECT_EQ(shared.hardLandings, c.sharedAfter.hardLandings);
    EXPECT_EQ(shared.impacts, c.sharedAfter.impacts);
    EXPECT_EQ(shared.impactFlag, c.sharedAfter.impactFlag);
}

// A hard hit: C = 6000 loads 5120; s = 5120 + (5120 x 276 >> 8) = 10,640; with base 0 t = 10,640;
// damage + (9104 >> 9) + (9104 >> 8) = 17 + 35 = 52; the spring is cut to 4607.
INSTANTIATE_TEST_SUITE_P(
    Cases, WheelSpringTest,
    testing::Values(
        SpringCase{
            "HardHit", 6000, {}, {}, 0, 0, 5, {6000, 5120, 5120, 4607, 52}, {10640, 1, 1, 128}},
        SpringCase{"DamageSaturates",
                   6000,
                   {0, 0, 0, 0, 250},
                   {},
                   0,
                   0,
                   5,
                   {6000, 5120, 5120, 4607, 255},
                   {10640, 1, 1, 128}},
        SpringCase{"ImpactLimitReached",
                   6000,
                   {},
                   {0, 0, 4, 0},
                   0,
                   0,
                   5,
                   {6000, 5120, 5120, 4607, 0},
                   {10640, 1, 5, 0}},
        SpringCase{"PaceBorrowCountsNoImpact",
                   6000,
                   {},
                   {0, 0, 2, 0},
                   0,
                   0x80,
                   5,
                   {6000, 5120, 5120, 4607, 0},
                   {10640, 1, 2, 0}},
        SpringCase{"PeakIsNotLowered",
                   6000,
                   {},
                   {0xC000, 3, 0, 0},
                   0,
                   0x80,
                   5,
                   {6000, 5120, 5120, 4607, 0},
                   {0xC000, 4, 0, 0}},
        SpringCase{"LandingOnASprungWheelIsNotHard",
                   6000,
                   {0, 0, 0, 600, 0},
                   {},
                   0,
                   0x80,
                   5,
                   {6000, 5120, 5120, 4607, 0},
                   {10640, 0, 0, 0}},
        // C = -1000 loads -768; s = -768 + (-211,968 >> 8) = -1596: the spring lets go.
        SpringCase{"BelowTheLowerLoad",
                   l(-1000),
                   {0, 0, 0, 900, 0},
                   {0, 0, 3, 0},
                   0,
                   0,
                   5,
                   {l(-1000), w(-768), w(-768), 0, 0},
                   {0, 0, 0, 0}},
        // Steady load 1000: no hard landing (s < 1024) and t < 1792 clears the impacts.
        SpringCase{"SteadyLoad",
                   1000,
                   {0, 0, 1000, 0, 0},
                   {0, 0, 3, 0},
                   0,
                   0,
                   5,
                   {1000, 1000, 1000, 1000, 0},
                   {0, 0, 0, 0}},
        // 4000 with base 10: t = 4000 - 2560 = 1440, so the spring keeps 4000 uncut.
        SpringCase{"HighSpringOffTheImpactPath",
                   4000,
                   {0, 0, 4000, 0, 0},
                   {},
                   10,
                   0,
                   5,
                   {4000, 4000, 4000, 4000, 0},
                   {0, 1, 0, 0}}),
    [](const testing::TestParamInfo<SpringCase>& info) { return info.param.name; });

// The league settings every race start copies give the spring bias b(0x1BB01) (their byte 9).
// With the synthetic disk's biases (2 Normal, 1 Super) a wheel that lands from a fall off the
// road (load 2,000 after 0: s = 2,000 + (2,000 x 276 >> 8) = 4,156) damages the car by
// ((t - 1536) >> 9) + ((t - 1536) >> 8), and one the crane lowers onto the road (load 1,100
// after 100: s = 1,100 + 1,078 = 2,178, about what a lowering gives) does not in the Normal
// league and only scratches it in the Super. A bias of 0x19 asked for a spring of 8,192, which
// no landing of a race reached: no damage was ever shown.
TEST(PlayerMotionStepsTest, TheSyntheticDisksSpringBiasLetsAFallDamageTheCar) {
    const ChipRamImage& image = test::syntheticLapImage();
    const struct {
        const char* name;
        // Address of the league's settings block in the image; the two blocks lie 11 bytes apart.
        std::uint32_t settings;
        // Damage is expected for landings from the two starting loads, with the league's bias as
        // the only other difference. The Super bias is lower by 1, which raises t by 256 and is
        // enough to take the lowered wheel past 1,792.
        std::uint8_t fallDamage, loweredDamage;
    } leagues[] = {
        // t = 3,644: 4 + 8; lowered t = 1,666, below 1,792.
        {"Normal", 0x1FE6C, 12, 0},
        // t = 3,900: (2,364 >> 9) + (2,364 >> 8) = 4 + 9; lowered t = 1,922: 0 + 1.
        {"Super", 0x1FE77, 13, 1},
    };
    for (const auto& league : leagues) {
        SCOPED_TRACE(league.name);
        const struct {
            const char* name;
            std::uint32_t load;
            std::uint16_t previousLoad;
            std::uint8_t damage;
        } landings[] = {{"fall", 2000, 0, league.fallDamage},
                        {"lowered", 1100, 100, league.loweredDamage}};
        for (const auto& landing : landings) {
            SCOPED_TRACE(landing.name);
            WheelSpringInputs inputs;
            // Wheel height and ride height are left alone, so the ground height is the
            // compression. Both loads lie within -768 to 5120 and pass through uncut.
            inputs.groundHeight = landing.load;
            inputs.springBase = image.readByte(league.settings + 9);
            inputs.impactLimit = 5;
            WheelSpring wheel;
            // The rise from the previous load decides the outcome: 1,100 after 100 adds 1,078,
            // while the same load held steady would add nothing.
            wheel.previousLoad = landing.previousLoad;
            SuspensionShared shared;
            stepWheelSpring(inputs, wheel, shared);
            EXPECT_EQ(wheel.damage, landing.damage);
            // The flag is raised together with damage, so a landing that leaves the wheel whole
            // must leave it at 0.
            EXPECT_EQ(shared.impactFlag, landing.damage != 0 ? 128 : 0);
        }
    }
}

// The extremes of a signed word in both pairs, so that no angle is clipped and the position
// arithmetic can be tested alone. The first two words are upper limits and the last two are lower
// ones.
PoseLimits wideLimits() {
    return PoseLimits{{0x7FFF, 0x7FFF, 0x8000, 0x8000}, 0, 0};
}

TEST(IntegratePositionTest, MovesByTheDampedVelocity) {
    CarPose pose;
    pose.x = 1000;
    pose.vx = 100;                               // damp 92, x 64
    pose.vy = 1000;                              // damp 929, x 128
    pose.vz = static_cast<std::uint16_t>(-100);  // damp -93, x 64
    // Angle terms are damped as the velocities are: 0x0100 becomes 238, or 0x00EE, and 0x0200
    // becomes 476, or 0x01DC.
    integratePositionAndAngles(0x0100, w(-0x0100), 0x0200, wideLimits(), pose);
    EXPECT_EQ(pose.x, 1000U + 5888U);
    EXPECT_EQ(pose.y, 118912U);
    EXPECT_EQ(pose.z, l(-5952));
    EXPECT_EQ(pose.pitch, 0x00EE);
    EXPECT_EQ(pose.yaw, w(-0x00EE));
    EXPECT_EQ(pose.roll, 0x01DC);
    EXPECT_EQ(pose.negatedPitch, w(-0x00EE));
}

// Past the ceiling the upper half becomes 1000 (0x03E8) and the lower half, 0xCC98, stays. The
// result, 65,588,376, is therefore still greater than 65,535,999.
TEST(IntegratePositionTest, HeightAboveTheCeilingKeepsItsLowerHalf) {
    CarPose pose;
    pose.y = 65'535'000;
    pose.vy = 1000;  // + 118,912 = 65,653,912 = 1001 x 65,536 + 0xCC98
    integratePositionAndAngles(0, 0, 0, wideLimits(), pose);
    EXPECT_EQ(pose.y, 0x03E8CC98U);

    // The starting height is chosen so that the move ends exactly on 65,535,999, the highest value
    // that passes unchanged.
    CarPose below;
    below.y = 65'535'999 - 118'912;
    below.vy = 1000;
    integratePositionAndAngles(0, 0, 0, wideLimits(), below);
    EXPECT_EQ(below.y, 65'535'999U);
}

// A clipped angle loses its rate only if the rate still pushes outward; a rate pulling back is
// kept, so the car can leave the limit. For example, 0x0700 + 0x01DC = 0x08DC is cut to 0x0800,
// and 0x0010 is cleared but 0xFFF0 stays.
TEST(IntegratePositionTest, LimitsPitchAndRoll) {
    // Words 0 and 2 form the normal pair, 0x0800 and 0xF800. Words 1 and 3 form the tighter one,
    // which applies when the two bytes are 0x80 and 0xE0; with 0xE1 the normal pair is used and
    // 0x0500 passes.
    const PoseLimits limits{{0x0800, 0x0400, 0xF800, 0xFC00}, 0, 0};
    struct Case {
        std::string name;
        std::uint16_t angle, term, rate;
        PoseLimits limits;
        std::uint16_t angleAfter, rateAfter;
    };
    const Case cases[] = {
        {"upper limit clears a rate pushing up", 0x0700, 0x0200, 0x0010, limits, 0x0800, 0},
        {"upper limit keeps a rate pulling back", 0x0700, 0x0200, 0xFFF0, limits, 0x0800, 0xFFF0},
        {"lower limit", 0xF900, w(-0x0200), 0xFF00, limits, 0xF800, 0},
        {"at the lower limit", 0xF800, 0, 0x0100, limits, 0xF800, 0x0100},
        {"inside", 0x0600, 0x0100, 0x0010, limits, 0x06EE, 0x0010},
        {"second pair", 0x0500, 0, 0x0010, {limits.words, 0x80, 0xE0}, 0x0400, 0},
        {"second pair needs both bytes",
         0x0500,
         0,
         0x0010,
         {limits.words, 0x80, 0xE1},
         0x0500,
         0x0010},
    };
    // Pitch and roll run the same table on separate poses, so a limit wired to the wrong angle or
    // rate shows up.
    for (const Case& c : cases) {
        CarPose pitch;
        pitch.pitch = c.angle;
        pitch.pitchRate = c.rate;
        integratePositionAndAngles(c.term, 0, 0, c.limits, pitch);
        EXPECT_EQ(pitch.pitch, c.angleAfter) << "pitch: " << c.name;
        EXPECT_EQ(pitch.pitchRate, c.rateAfter) << "pitch: " << c.name;

        CarPose roll;
        roll.roll = c.angle;
        roll.rollRate = c.rate;
        integratePositionAndAngles(0, 0, c.term, c.limits, roll);
        EXPECT_EQ(roll.roll, c.angleAfter) << "roll: " << c.name;
        EXPECT_EQ(roll.rollRate, c.rateAfter) << "roll: " << c.name;
    }
}

TEST(IntegratePositionTest, SteepFlagFollowsThePitchHighByte) {
    struct Case {
        std::uint16_t pitch;
        std::uint8_t flagBefore, flagAfter;
    };
    // The flag is bit 7, set when the high byte is 15 or more in size: 0x0F and 0xF1 (-15) set it,
    // 0x0E and 0xF2 (-14) clear it. The other bits are kept, as 0x01 to 0x81 shows. A high byte of
    // 0x80 leaves it clear; -128 has no positive counterpart in a signed byte.
    const Case cases[] = {
        {0x0F00, 0x00, 0x80}, {0x0EFF, 0x80, 0x00}, {0xF100, 0x01, 0x81},
        {0xF200, 0x81, 0x01}, {0x8000, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        CarPose pose;
        pose.pitch = c.pitch;
        pose.steepFlag = c.flagBefore;
        integratePositionAndAngles(0, 0, 0, wideLimits(), pose);
        EXPECT_EQ(pose.steepFlag, c.flagAfter) << std::hex << c.pitch;
        // For 0x8000 the negation gives 0x8000 again, since +32768 does not fit a signed word.
        EXPECT_EQ(pose.negatedPitch, w(-c.pitch)) << std::hex << c.pitch;
    }
}

}  // namespace
}  // namespace tvn::motion
