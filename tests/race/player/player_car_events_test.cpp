#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/player/player_car_events.h"

namespace tvn::motion {
namespace {

using Cues = std::vector<std::uint8_t>;

TEST(CrashSequenceTest, StartSetsTheTiltByDirection) {
    struct Case {
        std::string name;
        std::uint8_t b57C3C, b1BBC4, b1BBE0, opponentSegment, direction;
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
        input.b57C3C = c.b57C3C;
        input.b1BBE0 = c.b1BBE0;
        input.b1BB1C = 4;
        input.b1BB1D = c.opponentSegment;
        PlayerInputBlock state;
        state.b1BBDF = 235;
        state.b1BBC4 = c.b1BBC4;
        state.b1BBE1 = c.direction;
        EXPECT_TRUE(stepCarEvents(input, 0, 0, state).empty()) << c.name;
        EXPECT_EQ(state.b1BBDF, 234) << c.name;
        EXPECT_EQ(state.b1BBE1, c.directionAfter) << c.name;
        EXPECT_EQ(state.w1BC00, c.tilt) << c.name;
    }
}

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
        input.w1BCD0 = c.height;
        input.w1BC60 = c.base;
        input.w1BC5C = 2;
        PlayerInputBlock state;
        state.b1BBDF = 229;
        state.w1BC00 = 0x2C00;
        state.w1BD26 = 0x1234;
        stepCarEvents(input, 0, 0, state);
        EXPECT_EQ(state.b1BBDF, c.counterAfter) << c.name;
        EXPECT_EQ(state.w1BD40[1], c.lift) << c.name;
        EXPECT_EQ(state.w1BC00, 0x2C00) << c.name;  // step 0 does not turn
        EXPECT_EQ(state.w1BCE8, 0x2BC0) << c.name;  // roll = tilt - 32 x 2
        EXPECT_EQ(state.w1BD26, 0) << c.name;
    }
}

TEST(CrashSequenceTest, TiltReachingRestDrawsTheNextPhase) {
    PlayerStepInput input;
    input.b1CA22 = 0x80;  // an opponent races
    PlayerInputBlock state;
    state.b1BBDF = 228;
    state.b1BBC4 = 0x80;
    state.w1BC00 = 0x1100;  // - 238 = 0x1012: at rest
    stepCarEvents(input, 0, 0, state);
    EXPECT_EQ(state.w1BC00, 0x1012);
    EXPECT_EQ(state.l625A2, 0x3C6EF35FU);
    EXPECT_EQ(state.b1BBDF, 0xBC);  // (0x3C & 0x1F) | 0xA0
    EXPECT_EQ(state.b5E65B, 0x3C);
    EXPECT_EQ(state.b1BB74, 50);
    EXPECT_EQ(state.b1BB8E, 128);
    EXPECT_EQ(state.b5E65A, 4);

    PlayerStepInput alone;
    PlayerInputBlock single;
    single.b1BBDF = 228;
    single.w1BC00 = 0x1100;
    stepCarEvents(alone, 0, 0, single);
    EXPECT_EQ(single.b1BBDF, 140);
    EXPECT_EQ(single.b1BB74, 0);
    EXPECT_EQ(single.b5E65B, 0x2C);
}

TEST(CrashSequenceTest, TiltTurnsTowardItsDirection) {
    struct Case {
        std::uint8_t direction;
        std::uint16_t tilt, tiltAfter;
        std::uint8_t counterAfter;
    };
    const Case cases[] = {
        {0x00, 0x2C00, 0x2B12, 228},  // not yet at rest: nothing drawn
        {0x80, 0xEF00, 0xEFEE, 228},
        {0x80, 0xEF20, 0xF00E, 140},
        {0x00, 0x1080, 0x1080, 140},  // already at rest: no turn
    };
    for (const Case& c : cases) {
        PlayerInputBlock state;
        state.b1BBDF = 228;
        state.b1BBE1 = c.direction;
        state.w1BC00 = c.tilt;
        stepCarEvents(PlayerStepInput{}, 0, 0, state);
        EXPECT_EQ(state.w1BC00, c.tiltAfter) << std::hex << c.tilt;
        EXPECT_EQ(state.b1BBDF, c.counterAfter) << std::hex << c.tilt;
    }
}

TEST(CrashSequenceTest, RecoveryEnds) {
    struct Case {
        std::string name;
        std::uint8_t counter, b1BBC4, fireReleased, paceBorrow;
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
        input.b1BB70 = c.fireReleased;
        input.b1BBCD = c.paceBorrow;
        PlayerInputBlock state;
        state.b1BBDF = c.counter;
        state.b1BBC4 = c.b1BBC4;
        state.b1BB9C = 0x80;
        state.b1BB8E = 0x80;
        stepCarEvents(input, 0, 0, state);
        EXPECT_EQ(state.b1BBDF, c.counterAfter) << c.name;
        EXPECT_EQ(state.b1BBC4, c.b1BBC4After) << c.name;
        EXPECT_EQ(state.b1BB9C, c.counterAfter == 0 ? 0 : 0x80) << c.name;
    }
}

TEST(CarEventsTest, CollisionAppliesItsForcesAndCues) {
    PlayerInputBlock state;
    state.b1BB46 = 1;
    state.w1BBEE = 100;
    state.w1BD58 = 150;
    state.w1BD56 = 64;
    state.w1BD54 = 2;
    state.w1BD76 = 10;
    state.w1BD78 = 0;
    state.w1BD7A = 4;
    state.w1BD40 = {1, 0, 5, 0};
    EXPECT_EQ(stepCarEvents(PlayerStepInput{}, 0, 0, state), Cues{kCollisionCue});
    EXPECT_EQ(state.b1BB46, 0);
    EXPECT_EQ(state.w1BBEE, 0);
    EXPECT_EQ(state.w1BD76, 6);
    EXPECT_EQ(state.w1BD78, 0xFFFC);
    EXPECT_EQ(state.w1BD7A, 0);
    EXPECT_EQ(state.w1BD40[0], 3);
    EXPECT_EQ(state.w1BD40[1], 64);
    EXPECT_EQ(state.w1BD40[2], 155);
    EXPECT_EQ(state.w1BD40[3], 5);  // the along force before the collision
    EXPECT_EQ(state.w1BD54, 0);
    EXPECT_EQ(state.w1BD56, 0);
    EXPECT_EQ(state.w1BD58, 0);
    EXPECT_EQ(state.b63EE0, 5);
}

TEST(CarEventsTest, CollisionCueWaitsForItsCountdown) {
    struct Case {
        std::uint8_t countdown, countdownAfter;
        bool cue;
    };
    const Case cases[] = {{1, 5, true}, {2, 1, false}, {0, 5, true}};
    for (const Case& c : cases) {
        PlayerInputBlock state;
        state.b1BB46 = 1;
        state.w1BBEE = 300;
        state.w1BD58 = 100;
        state.b63EE0 = c.countdown;
        const Cues cues = stepCarEvents(PlayerStepInput{}, 0, 0, state);
        EXPECT_EQ(cues, c.cue ? Cues{kCollisionCue} : Cues{}) << int{c.countdown};
        EXPECT_EQ(state.b63EE0, c.countdownAfter) << int{c.countdown};
        EXPECT_EQ(state.w1BBEE, 200) << int{c.countdown};
    }
}

TEST(CarEventsTest, HardLandingVolumeAndCue) {
    struct Case {
        std::uint16_t peak;
        std::uint8_t volume;
    };
    const Case cases[] = {
        {1000, 28}, {0x0800, 32}, {0x0A00, 40}, {0x1000, 64}, {0x4A00, 40},
    };
    for (const Case& c : cases) {
        PlayerInputBlock state;
        EXPECT_EQ(stepCarEvents(PlayerStepInput{}, c.peak, 1, state), Cues{kHardLandingCue})
            << c.peak;
        EXPECT_EQ(state.b1B705, c.volume) << c.peak;
        EXPECT_EQ(state.b620B6, 5) << c.peak;
    }

    PlayerInputBlock waiting;
    waiting.b620B6 = 3;
    EXPECT_TRUE(stepCarEvents(PlayerStepInput{}, 0x1000, 1, waiting).empty());
    EXPECT_EQ(waiting.b620B6, 2);
    EXPECT_EQ(waiting.b1B705, 64);

    PlayerInputBlock none;
    none.b1B705 = 9;
    EXPECT_TRUE(stepCarEvents(PlayerStepInput{}, 0x1000, 0, none).empty());
    EXPECT_EQ(none.b1B705, 9);
}

TEST(CarEventsTest, CollisionThenLandingInOneTick) {
    PlayerInputBlock state;
    state.b1BB46 = 1;
    EXPECT_EQ(stepCarEvents(PlayerStepInput{}, 0x1000, 2, state),
              (Cues{kCollisionCue, kHardLandingCue}));
}

}  // namespace
}  // namespace tvn::motion
