/*
 * Checks the steps that turn the driver's input into forces and rotation: tyre grip, the transform
 * of forces to world axes, rolling resistance and angular integration. They work on 16-bit words
 * that hold signed values, so the expected results depend on wraparound and on shifts that round
 * down. One test chains two steps, passing the thrust word from readControlInputStep to
 * applyTyreGrip. The others run a step alone on hand-made inputs, with the arithmetic beside the
 * expected numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixtures/synthetic_track_database.h"
#include "race/player/control_input.h"
#include "race/player/player_drive_steps.h"

namespace tvn::motion {
namespace {

// Stores a signed number as its 16-bit pattern: w(-200) is 0xFF38. Wrapped expectations compare
// equal to the unsigned words the steps write.
constexpr std::uint16_t w(int v) {
    return static_cast<std::uint16_t>(v);
}

TEST(TyreGripTest, GripsSlidesAndCapsTheThrust) {
    struct Case {
        std::string name;
        TyreGripInputs inputs;
        std::uint16_t thrustBefore;
        TyreGrip after;
    };
    // The other two inputs are copies of this one, so a change here reaches them unless they
    // override the field. Vertical comes to 110 in the four cases: gravity's 10 plus 100 from
    // w1BD42.
    TyreGripInputs ground;
    ground.onGround = 1;
    ground.w1BD42 = 100;  // grip limit 200
    ground.gravity = {7, 10, 5};
    ground.suspensionWords = 30;
    ground.w1BD44 = 20;
    ground.speedWord = 0x0100;
    ground.sideVelocity = 20;

    // A side force of 500 against a limit of 200 breaks the grip. The tyres then take off the full
    // limit with the sign of the side velocity, here -200, instead of the velocity itself.
    TyreGripInputs sliding = ground;
    sliding.gravity = {0, 10, 0};
    sliding.suspensionWords = 500;
    sliding.w1BD44 = 0;
    sliding.sideVelocity = w(-20);

    // Lateral stays at 7 + 30 = 37 because no grip opposes it, and along is 5 + 20 with no thrust
    // to add.
    TyreGripInputs airborne = ground;
    airborne.onGround = 0;
    airborne.speedWord = 0;

    const Case cases[] = {
        // a = 64 - (0x0140 >> 8); along 5 + 20 + 63; lateral 30 - 20 (|37 - 20| < 200).
        {"gripping", ground, 0x0040, {63, 10, 110, 88, 0}},
        // a has no low byte: no reduction, cut to 200; lateral 500 - (-200).
        {"sliding", sliding, 0x0300, {200, 700, 110, 200, 128}},
        // A negative thrust skips the reduction and is cut to -200.
        {"reverse", sliding, 0xFF10, {w(-200), 700, 110, w(-200), 128}},
        // No limit in the air: the thrust goes to 0 and the tyres slide.
        {"airborne", airborne, 0x0005, {0, 37, 110, 25, 128}},
    };
    for (const Case& c : cases) {
        TyreGrip grip;
        grip.thrust = c.thrustBefore;
        applyTyreGrip(c.inputs, grip);
        EXPECT_EQ(grip.thrust, c.after.thrust) << c.name;
        EXPECT_EQ(grip.lateral, c.after.lateral) << c.name;
        EXPECT_EQ(grip.vertical, c.after.vertical) << c.name;
        EXPECT_EQ(grip.along, c.after.along) << c.name;
        EXPECT_EQ(grip.sliding, c.after.sliding) << c.name;
    }
}

// The league's forward thrust, as up gives it (doubled by boost), against the grip of a car on
// its springs on level road at speed 0x4000: the speed's high byte plus the thrust's comes off
// first, then the grip limit 2 x 300 clips. Below the limit boost counts; the Super league's
// boosted thrust is the one that reaches it.
TEST(TyreGripTest, TheLeaguesThrustCountsBoostBelowTheGripLimit) {
    namespace syn = fixtures::synthetic_track;
    struct Case {
        std::string name;
        bool super;
        bool boost;
        std::uint16_t thrust;   // the word up gives, doubled under boost
        std::uint16_t clipped;  // after the tyres
    };
    const Case cases[] = {
        {"Normal", false, false, 0x0140, 320 - 0x41},         // 255
        {"Normal boosted", false, true, 0x0280, 640 - 0x42},  // 574
        {"Super", true, false, 0x0160, 352 - 0x41},           // 287
        {"Super boosted", true, true, 0x02C0, 600},           // 704 - 0x42 = 638, clipped
    };
    for (const Case& c : cases) {
        ControlInputContext context;
        // Fire is active low: bit 7 is clear in 0x7F when it is held and set in 0xFF when it is
        // not.
        context.joystickWord = c.boost ? 0x007F0100 : 0x00FF0100;  // up, fire held or not
        context.steeringEnable = 1;
        context.speedWord = 0x4000;
        context.boostStepReload = syn::leagueSettingsByte(c.super, syn::kBoostReloadByte);
        context.fuelCap = 0x99;
        // The settings keep this word low byte first, so the byte at the next offset becomes the
        // high half: 0x40 then 0x01 make 0x0140.
        context.forwardThrust = static_cast<std::uint16_t>(
            (syn::leagueSettingsByte(c.super, syn::kForwardThrustLowByte + 1) << 8) |
            syn::leagueSettingsByte(c.super, syn::kForwardThrustLowByte));
        ControlInputState state;
        // Fuel is loaded in the unboosted cases too, so within a league the fire bit is the one
        // input that differs.
        state.boostFuel = 0x57;
        readControlInputStep(context, state);
        // Checked before the tyre step, so a wrong league byte or boost shows here and not as a
        // grip error.
        EXPECT_EQ(state.thrustWord, c.thrust) << c.name;

        TyreGripInputs inputs;
        inputs.onGround = 1;
        inputs.w1BD42 = 300;
        inputs.speedWord = 0x4000;
        TyreGrip grip;
        grip.thrust = state.thrustWord;
        applyTyreGrip(inputs, grip);
        EXPECT_EQ(grip.thrust, c.clipped) << c.name;
    }
}

TEST(DriveStepsTest, TransformsForcesThroughTheSelectors) {
    // Coefficients are fractions of 32768, so these are 0.5, 0.25 and just under 1. That last one
    // turns 300 into 299 and 1000 into 999 after rounding down.
    MotionCoefficients k{};
    k[1] = 0x4000;
    k[2] = 0x2000;
    k[3] = 0x7FFF;
    // A world axis takes every third selector: 9, 12 and 15 for the first, 11, 14 and 17 for the
    // last. Selectors 10, 13 and 16 stay 0 and pick k[0], which is 0, so the middle force is 0.
    MotionSelectors s{};
    s[9] = 1;
    s[12] = 2;
    s[15] = 3;
    s[11] = 3;
    s[14] = 1;
    s[17] = 2;
    const auto force = transformForcesToWorld(1000, w(-1000), 300, k, s);
    EXPECT_EQ(force[0], 549);  // -250 + 500 + 299
    EXPECT_EQ(force[1], 0);
    EXPECT_EQ(force[2], 574);  // -500 + 999 + 75
}

TEST(DriveStepsTest, RollingResistance) {
    struct Case {
        std::string name;
        RollingResistanceInputs inputs;
        std::array<std::uint16_t, 3> force;
    };
    // The resistance is proportional to velocity and taken off the force of 100. The third
    // velocity is 0, so that force stays 100 throughout.
    RollingResistanceInputs base;
    base.velocity = {1000, w(-1000), 0};
    base.carFrameVelocity = {0x0100, 0xF000, 0x0800};  // largest magnitude 4096
    auto with = [&](auto change) {
        RollingResistanceInputs inputs = base;
        change(inputs);
        return inputs;
    };
    // Hard resistance shifts by 1, the speed-based kind by 5. Since the shift rounds down,
    // opposite velocities lose unequal amounts: 100 - 187 = -87 but 100 + 188 = 288. The high byte
    // of w1BD46 must exceed 2 in size: 0xFD is -3 but counts as 2, while 0xFC counts as 3. Being
    // alongside takes 2560 off the factor, so 4096 becomes 1536.
    const Case cases[] = {
        // B 0x6000: 1000 -> 375 >> 1 = 187; -1000 -> -375 >> 1 = -188.
        {"hard along force",
         with([](auto& i) {
             i.onGround = 1;
             i.w1BD46 = 0x0300;
         }),
         {w(-87), 288, 100}},
        {"negative high byte counts one less",
         with([](auto& i) {
             i.onGround = 1;
             i.w1BD46 = 0xFD00;
             i.thrustBlock = 1;
         }),
         {54, 147, 100}},
        {"negative high byte beyond 2",
         with([](auto& i) {
             i.onGround = 1;
             i.w1BD46 = 0xFC00;
         }),
         {w(-87), 288, 100}},
        {"flag offTrack",
         with([](auto& i) {
             i.onGround = 1;
             i.offTrack = 0x80;
         }),
         {w(-87), 288, 100}},
        {"crashing", with([](auto& i) { i.crashCounter = 1; }), {54, 147, 100}},
        {"thrust block needs the ground", with([](auto& i) { i.thrustBlock = 1; }), {99, 102, 100}},
        // B = 4096: 1000 -> 62 >> 5 = 1; -1000 -> -63 >> 5 = -2.
        {"speed factor", base, {99, 102, 100}},
        // B = 1536: 23 >> 5 = 0; -24 >> 5 = -1.
        {"reduced speed factor", with([](auto& i) { i.alongside = 0x80; }), {100, 101, 100}},
        {"reduction not below zero",
         with([](auto& i) {
             i.alongside = 0x80;
             i.carFrameVelocity = {0x0100, 0, 0};
         }),
         {100, 100, 100}},
        {"reduction blocked",
         with([](auto& i) {
             i.alongside = 0x80;
             i.leadByte = 0x80;
         }),
         {99, 102, 100}},
    };
    for (const Case& c : cases) {
        std::array<std::uint16_t, 3> force{100, 100, 100};
        applyRollingResistance(c.inputs, force);
        EXPECT_EQ(force, c.force) << c.name;
    }
}

TEST(DriveStepsTest, IntegratesAngularMotion) {
    // As fractions of 32768 these are 0.5, 0.25, -1 and 0.5.
    MotionCoefficients k{};
    k[1] = 0x4000;
    k[2] = 0x2000;
    k[3] = 0x8000;
    k[4] = 0x4000;
    MotionSelectors s{};
    s[18] = 1;
    s[19] = 2;
    s[20] = 3;
    s[21] = 1;
    // On the ground the 400 adds 100 to the pitch torque; in the air it adds nothing.
    AngularInputs inputs{1000, w(-500), 400, 1};
    AngularMotion motion;
    motion.pitchRate = 160;
    motion.rollRate = w(-32);
    motion.yawTorque = 256;
    // A sixteenth of the old rate comes off the torque first, and the torque is then scaled by
    // 238/256 before it joins the rate: 1090 gives 1013.
    integrateAngularMotion(inputs, k, s, motion);
    EXPECT_EQ(motion.pitchTorque, 1090);    // 1000 - 10 + 100
    EXPECT_EQ(motion.rollTorque, w(-498));  // -500 - (-2)
    EXPECT_EQ(motion.pitchRate, 1173);      // 160 + 1013
    EXPECT_EQ(motion.yawRate, 238);
    EXPECT_EQ(motion.rollRate, w(-495));       // -32 + floor(-462.98)
    EXPECT_EQ(motion.angleTerms[1], 412);      // 119 + 293
    EXPECT_EQ(motion.angleTerms[0], 348);      // -238 + 586
    // The third term builds on the second, 412 x 0.5 = 206, so the second must be computed first.
    EXPECT_EQ(motion.angleTerms[2], w(-289));  // 206 - 495

    AngularMotion airborne;
    airborne.pitchRate = 160;
    inputs.onGround = 0;
    integrateAngularMotion(inputs, k, s, airborne);
    EXPECT_EQ(airborne.pitchTorque, 990);
    EXPECT_EQ(airborne.pitchRate, 1080);
}

}  // namespace
}  // namespace tvn::motion
