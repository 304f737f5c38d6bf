/*
 * Checks stepCarEvents, which advances the crash sequence by one step, applies a pending collision
 * and reports hard landings. The tests set fields of a PlayerInputBlock, run one step and read the
 * changed block and the returned cues. The crash counter selects the phase: 235 starts the tilt,
 * 229 lifts the car, 228 turns it to rest, and lower values count the recovery down until 0 ends
 * it. Collision and landing keep separate countdowns that hold back repeated cues.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/player/player_car_events.h"

namespace tvn::motion {
namespace {

using Cues = std::vector<std::uint8_t>;

// The tilt starts at 0x2C00 when bit 7 of fallSide is clear and at its negative, 0xD400, when it
// is set. The flip needs a linked race, a playing opponent and both cars on segment 4; it then
// changes fallSide itself as well as the tilt.
TEST(CrashSequenceTest, StartSetsTheTiltByDirection) {
    struct Case {
        std::string name;
        std::uint8_t linkMode, opponentPlaying, b1BBE0, opponentSegment, direction;
        std::uint8_t directionAfter;
        std::uint16_t tilt;
    };
    const Case cases[] = {
        {"plain start", 0, 0, 0, 0, 0x00, 0x00, 0x2C00},
        {"negative direction", 0, 0, 0, 0, 0x80, 0x80, 0xD400},
        {"flipped beside the opponent", 1, 0x80, 0x80, 4, 0x00, 0x80, 0xD400},
        {"not flipped when it already points away", 1, 0x80, 0xC0, 4, 0x00, 0x00, 0x2C00},
        {"not flipped on another segment", 1, 0x80, 0x80, 5, 0x00, 0x00, 0x2C00},
    };
    for (const Case& c : cases) {
        PlayerStepInput input;
        input.linkMode = c.linkMode;
        input.b1BBE0 = c.b1BBE0;
        input.playerSegment = 4;
        input.opponentSegment = c.opponentSegment;
        PlayerInputBlock state;
        // 235 lasts a single step: it sets the tilt and moves on to 234.
        state.crashCounter = 235;
        state.opponentPlaying = c.opponentPlaying;
        state.fallSide = c.direction;
        EXPECT_TRUE(stepCarEvents(input, 0, 0, state).empty()) << c.name;
        EXPECT_EQ(state.crashCounter, 234) << c.name;
        EXPECT_EQ(state.fallSide, c.directionAfter) << c.name;
        EXPECT_EQ(state.crashTilt, c.tilt) << c.name;
    }
}

// With v = (height - base - 768) >> 3, the lift word changes by 256 - v, where v is taken as no
// lower than -256. For v = -71 that adds 327, and for v = -471 it adds 512. The counter leaves 229
// only in the case where the car is high enough.
TEST(CrashSequenceTest, LiftPhaseWaitsForHeight) {
    struct Case {
        std::string name;
        std::uint16_t height, base;
        std::uint8_t counterAfter;
        std::uint16_t lift;
    };
    const Case cases[] = {
        // v = (1000 - 768) >> 3 = 29: the lift loses 29 - 256.
        {"high enough", 1000, 0, 228, 227},
        // v = -568 >> 3 = -71.
        {"still low", 200, 0, 229, 327},
        // v = -3768 >> 3 = -471 < -256: the lift gains 512.
        {"far below", 0, 3000, 229, 512},
    };
    for (const Case& c : cases) {
        PlayerStepInput input;
        input.heightWord = c.height;
        input.restHeight = c.base;
        // Set so that roll differs from tilt: 32 x 2 = 64 comes off 0x2C00 and leaves 0x2BC0.
        input.edgeOffset = 2;
        PlayerInputBlock state;
        state.crashCounter = 229;
        state.crashTilt = 0x2C00;
        // Starts nonzero to show that the lift phase clears it, whether or not the height is
        // reached.
        state.pitchTorqueSource = 0x1234;
        stepCarEvents(input, 0, 0, state);
        EXPECT_EQ(state.crashCounter, c.counterAfter) << c.name;
        EXPECT_EQ(state.suspensionWords[1], c.lift) << c.name;
        EXPECT_EQ(state.crashTilt, 0x2C00) << c.name;  // step 0 does not turn
        EXPECT_EQ(state.roll, 0x2BC0) << c.name;       // roll = tilt - 32 x 2
        EXPECT_EQ(state.pitchTorqueSource, 0) << c.name;
    }
}

TEST(CrashSequenceTest, TiltReachingRestDrawsTheNextPhase) {
    PlayerStepInput input;
    input.raceFlags = 0x80;  // an opponent races
    PlayerInputBlock state;
    state.crashCounter = 228;
    state.opponentPlaying = 0x80;
    state.crashTilt = 0x1100;  // - 238 = 0x1012: at rest
    stepCarEvents(input, 0, 0, state);
    EXPECT_EQ(state.crashTilt, 0x1012);
    // This word is the increment of a common multiply-and-add generator, which is what one draw
    // from a zero state gives. Its top byte, 0x3C, feeds the new counter.
    EXPECT_EQ(state.randomState, 0x3C6EF35FU);
    EXPECT_EQ(state.crashCounter, 0xBC);  // (0x3C & 0x1F) | 0xA0
    EXPECT_EQ(state.messageFirstEntry, 0x3C);
    EXPECT_EQ(state.opponentHold, 50);
    EXPECT_EQ(state.messageShown, 128);
    EXPECT_EQ(state.messageEntries, 4);

    // Without an opponent the counter goes to the fixed 140, the opponent is not held and the
    // message starts at another entry.
    PlayerStepInput alone;
    PlayerInputBlock single;
    single.crashCounter = 228;
    single.crashTilt = 0x1100;
    stepCarEvents(alone, 0, 0, single);
    EXPECT_EQ(single.crashCounter, 140);
    EXPECT_EQ(single.opponentHold, 0);
    EXPECT_EQ(single.messageFirstEntry, 0x2C);
}

// A step turns the tilt by 238 toward zero, down for a positive side and up for a negative one.
// Rest is judged after the turn, so the step that arrives also picks the next counter.
TEST(CrashSequenceTest, TiltTurnsTowardItsDirection) {
    struct Case {
        std::uint8_t direction;
        std::uint16_t tilt, tiltAfter;
        std::uint8_t counterAfter;
    };
    // Rest is not symmetric: 0x1012 (4114) counts as at rest, but 0xEFEE (-4114) does not. The
    // results fit a test of the high byte, at most 0x10 on one side and at least 0xF0 on the
    // other.
    const Case cases[] = {
        {0x00, 0x2C00, 0x2B12, 228},  // not yet at rest: nothing drawn
        {0x80, 0xEF00, 0xEFEE, 228},
        {0x80, 0xEF20, 0xF00E, 140},
        {0x00, 0x1080, 0x1080, 140},  // already at rest: no turn
    };
    for (const Case& c : cases) {
        PlayerInputBlock state;
        state.crashCounter = 228;
        state.fallSide = c.direction;
        state.crashTilt = c.tilt;
        stepCarEvents(PlayerStepInput{}, 0, 0, state);
        EXPECT_EQ(state.crashTilt, c.tiltAfter) << std::hex << c.tilt;
        EXPECT_EQ(state.crashCounter, c.counterAfter) << std::hex << c.tilt;
    }
}

// With opponentPlaying clear, recovery ends once the counter is below 0x80. With it set, recovery
// ends when fire is held, and until then the counter stops at 1, because 0 would mean the crash is
// over. Ending sets opponentPlaying to 0x80 and clears offTrack.
TEST(CrashSequenceTest, RecoveryEnds) {
    struct Case {
        std::string name;
        std::uint8_t counter, opponentPlaying, fireReleased, paceBorrow;
        std::uint8_t counterAfter, b1BBC4After;
    };
    const Case cases[] = {
        {"counts down and ends below 0x80", 100, 0, 0, 0, 0, 0x80},
        {"waits while bit 7 is set", 0xA5, 0, 0, 0, 0xA4, 0},
        {"waits for fire to be held", 0xA5, 0x80, 0x10, 0, 0xA4, 0x80},
        {"ends when fire is held", 0xA5, 0x80, 0, 0, 0, 0x80},
        {"never counts below 1", 1, 0x80, 0x10, 0, 1, 0x80},
        {"pace borrow stops the count", 0xA5, 0x80, 0x10, 0x80, 0xA5, 0x80},
    };
    for (const Case& c : cases) {
        PlayerStepInput input;
        input.fireReleased = c.fireReleased;
        // Bit 7 of playerControl is the pace borrow; while it is set the counter keeps its value.
        input.playerControl = c.paceBorrow;
        PlayerInputBlock state;
        state.crashCounter = c.counter;
        state.opponentPlaying = c.opponentPlaying;
        state.offTrack = 0x80;
        state.messageShown = 0x80;
        stepCarEvents(input, 0, 0, state);
        EXPECT_EQ(state.crashCounter, c.counterAfter) << c.name;
        EXPECT_EQ(state.opponentPlaying, c.b1BBC4After) << c.name;
        EXPECT_EQ(state.offTrack, c.counterAfter == 0 ? 0 : 0x80) << c.name;
    }
}

TEST(CarEventsTest, CollisionAppliesItsForcesAndCues) {
    PlayerInputBlock state;
    state.collision = 1;
    state.opponentSpeed = 100;
    state.speedImpulse = 150;
    state.heightImpulse = 64;
    state.lateralImpulse = 2;
    state.opponentVerticalSpeed0 = 10;
    state.opponentVerticalSpeed1 = 0;
    state.opponentVerticalSpeed2 = 4;
    state.suspensionWords = {1, 0, 5, 0};
    // The lateral, height and speed impulses are added to suspension words 0, 1 and 2: 1 + 2 = 3,
    // 0 + 64 = 64 and 5 + 150 = 155. The opponent loses 150 from a speed of 100, which stops at 0.
    EXPECT_EQ(stepCarEvents(PlayerStepInput{}, 0, 0, state), Cues{kCollisionCue});
    EXPECT_EQ(state.collision, 0);
    EXPECT_EQ(state.opponentSpeed, 0);
    // The three vertical speeds lose 64 / 16 = 4 apiece; the middle one goes from 0 to -4, stored
    // as 0xFFFC.
    EXPECT_EQ(state.opponentVerticalSpeed0, 6);
    EXPECT_EQ(state.opponentVerticalSpeed1, 0xFFFC);
    EXPECT_EQ(state.opponentVerticalSpeed2, 0);
    EXPECT_EQ(state.suspensionWords[0], 3);
    EXPECT_EQ(state.suspensionWords[1], 64);
    EXPECT_EQ(state.suspensionWords[2], 155);
    EXPECT_EQ(state.suspensionWords[3], 5);  // the along force before the collision
    // The impulses are cleared once used, or the next collision would apply them again.
    EXPECT_EQ(state.lateralImpulse, 0);
    EXPECT_EQ(state.heightImpulse, 0);
    EXPECT_EQ(state.speedImpulse, 0);
    EXPECT_EQ(state.collisionCountdown, 5);
}

// The speed is unsigned but the impulse is signed. Reading 0x8000 as signed would make it
// negative, and the floor at 0 would then stop the car instead of leaving 0x7F00.
TEST(CarEventsTest, CollisionSpeedLossReadsTheSpeedUnsigned) {
    struct Case {
        std::uint16_t speed, impulse, speedAfter;
    };
    const Case cases[] = {
        {0x7FFF, 0x0100, 0x7EFF},
        {0x8000, 0x0100, 0x7F00},  // a fast opponent is slowed, not stopped
        {0xFFFF, 0x0100, 0xFEFF},
        {0x8000, 0x0000, 0x8000},
        {0x7FFF, 0xFFFD, 0x8002},  // an impulse of -3 speeds it up past 0x7FFF
        {0x0100, 0x0200, 0x0000},  // never below 0
        {0x8000, 0x7FFF, 0x0001},  // the largest loss leaves 1
    };
    for (const Case& c : cases) {
        PlayerInputBlock state;
        state.collision = 1;
        state.opponentSpeed = c.speed;
        state.speedImpulse = c.impulse;
        stepCarEvents(PlayerStepInput{}, 0, 0, state);
        EXPECT_EQ(state.opponentSpeed, c.speedAfter)
            << std::hex << "speed " << c.speed << " impulse " << c.impulse;
    }
}

TEST(CarEventsTest, CollisionCueWaitsForItsCountdown) {
    struct Case {
        std::uint8_t countdown, countdownAfter;
        bool cue;
    };
    // The countdown drops before it is tested, so 1 reaches 0 and cues in the same step, while 2
    // becomes 1 and stays silent. A countdown of 0 does not wrap. The speed loss applies with or
    // without the cue.
    const Case cases[] = {{1, 5, true}, {2, 1, false}, {0, 5, true}};
    for (const Case& c : cases) {
        PlayerInputBlock state;
        state.collision = 1;
        state.opponentSpeed = 300;
        state.speedImpulse = 100;
        state.collisionCountdown = c.countdown;
        const Cues cues = stepCarEvents(PlayerStepInput{}, 0, 0, state);
        EXPECT_EQ(cues, c.cue ? Cues{kCollisionCue} : Cues{}) << int{c.countdown};
        EXPECT_EQ(state.collisionCountdown, c.countdownAfter) << int{c.countdown};
        EXPECT_EQ(state.opponentSpeed, 200) << int{c.countdown};
    }
}

TEST(CarEventsTest, HardLandingVolumeAndCue) {
    struct Case {
        std::uint16_t peak;
        std::uint8_t volume;
    };
    // From 0x0800 up the volumes equal the peak's high byte times 4, kept in eight bits: 0x4A
    // gives 296, which wraps to 40. The peak of 1000 has high byte 3 and still gives 28, not 12.
    const Case cases[] = {
        {1000, 28}, {0x0800, 32}, {0x0A00, 40}, {0x1000, 64}, {0x4A00, 40},
    };
    for (const Case& c : cases) {
        PlayerInputBlock state;
        EXPECT_EQ(stepCarEvents(PlayerStepInput{}, c.peak, 1, state), Cues{kHardLandingCue})
            << c.peak;
        EXPECT_EQ(state.landingVolume, c.volume) << c.peak;
        EXPECT_EQ(state.landingCountdown, 5) << c.peak;
    }

    // A running countdown holds back the cue but not the volume, which is refreshed to 64.
    PlayerInputBlock waiting;
    waiting.landingCountdown = 3;
    EXPECT_TRUE(stepCarEvents(PlayerStepInput{}, 0x1000, 1, waiting).empty());
    EXPECT_EQ(waiting.landingCountdown, 2);
    EXPECT_EQ(waiting.landingVolume, 64);

    // With no hard landings the peak is ignored and the earlier volume stays.
    PlayerInputBlock none;
    none.landingVolume = 9;
    EXPECT_TRUE(stepCarEvents(PlayerStepInput{}, 0x1000, 0, none).empty());
    EXPECT_EQ(none.landingVolume, 9);
}

// Two hard landings in a step still give one cue, and it comes after the collision's.
TEST(CarEventsTest, CollisionThenLandingInOneTick) {
    PlayerInputBlock state;
    state.collision = 1;
    EXPECT_EQ(stepCarEvents(PlayerStepInput{}, 0x1000, 2, state),
              (Cues{kCollisionCue, kHardLandingCue}));
}

}  // namespace
}  // namespace tvn::motion
