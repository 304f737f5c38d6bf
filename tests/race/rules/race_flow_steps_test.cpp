/*
 * Tests the steps that decide how a race is paused, left, restarted or quit, and the two that
 * prepare the display buffers and the car. Most tests fill a RaceFlowInput and a RaceFlowState,
 * call one step, then check both the returned command list with its kind and the state changed in
 * place. State carries over between calls, so the pause and the buffer flip are tested as
 * sequences in which each call builds on the one before. The last two tests cover the car state
 * and the particles after a restart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/rules/race_flow_steps.h"

namespace tvn {
namespace {

// Cuts the fixed command array down to the commandCount entries in use, so lists of different
// lengths can be compared with a plain vector.
std::vector<std::uint16_t> commandsOf(const RaceFlowCommands& result) {
    return {result.commands.begin(), result.commands.begin() + result.commandCount};
}

using Words = std::vector<std::uint16_t>;

// The finish display has run out and the flip shows it: the race may be left.
RaceFlowState finishShown() {
    // Only the first two values open the way out of the race. The other three are marks that show
    // whether the step overwrote or kept them.
    RaceFlowState state;
    state.finishDone = 0x80;
    state.bufferPhase = 0x80;
    state.bannerCode = 0x55;
    state.finishFlags = 0x12;
    state.driveWord = 0x12AB;
    return state;
}

TEST(RaceFlowStepsTest, OuterActionWaitsForTheFinishDisplay) {
    struct Case {
        std::string name;
        std::uint8_t finishDone, bufferPhase, banner, enableA, enableB;
    };
    // Each row breaks one condition and leaves the others met. enableA goes into the crash counter
    // and enableB into onGround; the last row has both at zero.
    const Case cases[] = {
        {"finish not done", 0x00, 0x80, 0, 1, 0},
        {"flip phase clear", 0x80, 0x00, 0, 1, 0},
        {"banner counting down", 0x80, 0x80, 3, 1, 1},
        {"neither enable", 0x80, 0x80, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RaceFlowState state = finishShown();
        state.finishDone = c.finishDone;
        state.bufferPhase = c.bufferPhase;
        const RaceFlowState before = state;
        RaceFlowInput input;
        input.bannerCountdown = c.banner;
        input.crashCounter = c.enableA;
        input.onGround = c.enableB;
        const RaceFlowCommands result = decideOuterAction(input, state);
        // An empty result means no kind and no commands, so a refused request must not leave even
        // a partial list.
        EXPECT_EQ(result, RaceFlowCommands{}) << c.name;
        EXPECT_EQ(state.bannerCode, before.bannerCode) << c.name;
        EXPECT_EQ(state.engineStep, before.engineStep) << c.name;
    }
}

TEST(RaceFlowStepsTest, OuterActionEndsTheRace) {
    struct Case {
        std::string name;
        std::uint8_t complete, holeCountdown, holesLeft;
        Words commands;
        std::uint8_t bannerCode, finishFlags;
    };
    // Leaving before the race is complete puts 0x0B00 first, sets the banner code to 11 and the
    // finish flags to 0xC0; a complete race keeps both marks. The third command needs a countdown
    // of exactly 0x45 and a non-zero holesLeft, which goes in the high byte: 7 above code 3 gives
    // 0x0703.
    const Case cases[] = {
        {"left before complete", 0, 0, 0, {0x0B00, 0x0001, 0x3C02}, 11, 0xC0},
        {"complete", 4, 0, 0, {0x0001, 0x3C02}, 0x55, 0x12},
        {"complete with code 3", 4, 0x45, 7, {0x0001, 0x3C02, 0x0703}, 0x55, 0x12},
        {"code 3 needs its byte", 4, 0x45, 0, {0x0001, 0x3C02}, 0x55, 0x12},
        {"code 3 needs 0x45", 4, 0x44, 7, {0x0001, 0x3C02}, 0x55, 0x12},
    };
    for (const Case& c : cases) {
        RaceFlowState state = finishShown();
        RaceFlowInput input;
        input.onGround = 1;
        input.raceComplete = c.complete;
        input.holeCountdown = c.holeCountdown;
        input.holesLeft = c.holesLeft;
        const RaceFlowCommands result = decideOuterAction(input, state);
        EXPECT_EQ(result.kind, kFlowRaceOver) << c.name;
        EXPECT_EQ(commandsOf(result), c.commands) << c.name;
        EXPECT_EQ(state.bannerCode, c.bannerCode) << c.name;
        EXPECT_EQ(state.finishFlags, c.finishFlags) << c.name;
        EXPECT_EQ(state.messageShown, 0x80) << c.name;
        EXPECT_EQ(state.messageEntries, 4) << c.name;
        EXPECT_EQ(state.messageFirstEntry, 60) << c.name;
        // This is -8 as a signed 16-bit word.
        EXPECT_EQ(state.engineStep, 0xFFF8) << c.name;
        EXPECT_EQ(state.driveWord, 0x00AB) << c.name;  // only the byte at 0x1BC62 is cleared
    }
}

TEST(RaceFlowStepsTest, FrameBoundaryCommands) {
    RaceFlowState state;
    const RaceFlowCommands result = frameBoundaryCommands(state);
    EXPECT_EQ(result.kind, kFlowRaceOver);
    EXPECT_EQ(commandsOf(result), (Words{0x0005, 0x0004, 0x0006}));
    EXPECT_EQ(state.pairWordLow, 0x80);
    EXPECT_EQ(state.pairWordHigh, 0x80);
}

// The pause takes two calls with the key down. The first only sets the low byte to 0x80 and gives
// no commands; the second finds it set, clears it, sets the high byte and returns the pause. A
// call without the key arms nothing.
TEST(RaceFlowStepsTest, PauseKeyArmsThenThePauseShowsItsMessage) {
    RaceFlowState state;
    state.messageShown = 0x80;
    state.messageEntries = 3;
    state.messageFirstEntry = 9;
    state.engineStep = 0x1234;
    RaceFlowInput input;
    EXPECT_EQ(stepPauseToggle(input, state), RaceFlowCommands{});
    EXPECT_EQ(state.pauseWordLow, 0);

    input.pauseKey = 1;
    EXPECT_EQ(stepPauseToggle(input, state), RaceFlowCommands{});
    EXPECT_EQ(state.pauseWordLow, 0x80);

    const RaceFlowCommands result = stepPauseToggle(input, state);
    EXPECT_EQ(result.kind, kFlowPause);
    EXPECT_EQ(commandsOf(result), (Words{0x0004, 0x0001, 0x0007}));
    EXPECT_EQ(state.pauseWordLow, 0x00);
    EXPECT_EQ(state.pauseWordHigh, 0x80);
    EXPECT_EQ(state.pairWordHigh, 0x80);
    EXPECT_EQ(state.engineStep, 0);
    // The message that was showing is saved here as shown, entries and first entry before the
    // pause puts its own two entries from 76 in its place.
    EXPECT_EQ(state.spare, (std::array<std::uint8_t, 3>{0x80, 3, 9}));
    EXPECT_EQ(state.messageShown, 0x80);
    EXPECT_EQ(state.messageEntries, 2);
    EXPECT_EQ(state.messageFirstEntry, 76);
}

TEST(RaceFlowStepsTest, RestartAndQuitRequests) {
    struct Case {
        std::string name;
        // onRoad feeds onGround and off feeds offTrack; the last four numbers are what the step
        // must leave behind.
        std::uint8_t crash, onRoad, off, height, timer, countdown, quit, complete;
        std::uint8_t kind, timerAfter, fallByteAfter, finishFlagsAfter;
        Words commands;
    };
    // With bit 7 of the off byte set and no crash, the fall timer runs and a quit is ignored. Both
    // 0 - 1 = 0xFF and 0x81 - 1 = 0x80 have bit 7 set: that asks for a restart, and the timer
    // keeps its old value. A running finish countdown blocks the restart. Heights 0, 1 and 0x90
    // copy the off byte, 5 does not. A crash stops the timer and lets the quit through even off
    // the road.
    const Case cases[] = {
        {"fall timer counts", 0, 1, 0x80, 0, 3, 0, 0, 0, kFlowNothing, 2, 0x80, 0x12, {}},
        {"fall timer at 0 restarts",
         0,
         1,
         0x80,
         5,
         0,
         0,
         0,
         0,
         kFlowRestart,
         0,
         0x33,
         0x12,
         {0x0004}},
        {"decrement with bit 7 restarts",
         0,
         1,
         0x80,
         5,
         0x81,
         0,
         0,
         0,
         kFlowRestart,
         0x81,
         0x33,
         0x12,
         {0x0004}},
        {"no restart during the finish",
         0,
         1,
         0x80,
         5,
         0,
         10,
         0,
         0,
         kFlowNothing,
         0,
         0x33,
         0x12,
         {}},
        {"low car copies the off byte", 0, 1, 0xC0, 1, 3, 0, 0, 0, kFlowNothing, 2, 0xC0, 0x12, {}},
        {"car below zero copies it", 0, 1, 0x80, 0x90, 3, 0, 0, 0, kFlowNothing, 2, 0x80, 0x12, {}},
        {"quit ignored while falling", 0, 1, 0x80, 5, 3, 0, 1, 0, kFlowNothing, 2, 0x33, 0x12, {}},
        {"quit ignored off the road", 0, 0, 0x00, 5, 3, 0, 1, 0, kFlowNothing, 3, 0x33, 0x12, {}},
        {"quit", 0, 1, 0x00, 5, 3, 0, 1, 0, kFlowQuit, 3, 0x33, 0xC0, {0x0005}},
        {"quit after the race is complete",
         0,
         1,
         0x00,
         5,
         3,
         0,
         1,
         4,
         kFlowQuit,
         3,
         0x33,
         0x12,
         {0x0005}},
        {"quit during a crash", 230, 0, 0x80, 5, 3, 0, 1, 0, kFlowQuit, 3, 0x33, 0xC0, {0x0005}},
        {"nothing asked", 0, 1, 0x00, 5, 3, 0, 0, 0, kFlowNothing, 3, 0x33, 0x12, {}},
    };
    for (const Case& c : cases) {
        RaceFlowState state;
        state.fallTimer = c.timer;
        state.finishCountdown = c.countdown;
        state.fallByte = 0x33;
        state.finishFlags = 0x12;
        RaceFlowInput input;
        input.crashCounter = c.crash;
        input.onGround = c.onRoad;
        input.offTrack = c.off;
        input.heightHighByte = c.height;
        input.quitKey = c.quit;
        input.raceComplete = c.complete;
        input.lastRoadSegment = 17;
        const RaceFlowCommands result = stepRestartRequest(input, state);
        EXPECT_EQ(result.kind, c.kind) << c.name;
        EXPECT_EQ(commandsOf(result), c.commands) << c.name;
        // The last road segment is passed on only with a restart; for other kinds the field stays
        // 0.
        EXPECT_EQ(result.restartSegment, c.kind == kFlowRestart ? 17 : 0) << c.name;
        EXPECT_EQ(state.fallTimer, c.timerAfter) << c.name;
        EXPECT_EQ(state.fallByte, c.fallByteAfter) << c.name;
        EXPECT_EQ(state.finishFlags, c.finishFlagsAfter) << c.name;
    }
}

// Leaving the race saves the seed with bits 16 to 23 replaced by the last random output:
// 0x12345678 and 0xAB give 0x12AB5678. The holes left are copied from the race only when the flags
// are 0; with 0x80 the old 0x21 stays.
TEST(RaceFlowStepsTest, ExitAndQuitSteps) {
    for (const std::uint8_t opponent : {std::uint8_t{0x00}, std::uint8_t{0x80}}) {
        RaceFlowState state;
        state.opponentMode = 9;
        state.holesLeft = 0x21;
        RaceFlowInput input;
        input.raceFlags = opponent;
        input.raceHolesLeft = 0x42;
        input.exitWord = 0xBEEF;
        input.randomState = 0x12345678;
        input.randomOutput = 0xAB;
        const RaceFlowCommands result = raceExitStep(input, state);
        EXPECT_EQ(result.kind, kFlowRaceOver);
        EXPECT_EQ(commandsOf(result), (Words{0x000A, 0x0004}));
        EXPECT_EQ(result.exitWord, 0xBEEF);
        EXPECT_EQ(state.dmaconWord, 0x0020);
        EXPECT_EQ(state.opponentMode, 0);
        EXPECT_EQ(state.pairWordHigh, 0x80);
        EXPECT_EQ(state.savedSeed, 0x12AB5678u);
        EXPECT_EQ(state.holesLeft, opponent != 0 ? 0x21 : 0x42);
    }

    RaceFlowState state;
    RaceFlowInput input;
    RaceFlowCommands result = raceQuitStep(input, state);
    EXPECT_EQ(result.kind, kFlowQuit);
    EXPECT_EQ(commandsOf(result), (Words{0x0005}));
    EXPECT_EQ(state.finishFlags, 0xC0);
    // A value other than 0xC0 shows that quitting a complete race leaves the finish flags alone.
    state.finishFlags = 0x80;
    input.raceComplete = 4;
    result = raceQuitStep(input, state);
    EXPECT_EQ(state.finishFlags, 0x80);
}

// A hold above zero refuses the flip and changes nothing. A flip inverts toggle and phase and
// loads the hold with 6, so the next call fails until the hold is back at 0. The buffers are 32000
// bytes apart; the object pointer takes the one that is not hidden, and the view origin is 644
// bytes into it.
TEST(RaceFlowStepsTest, DisplayBuffersFlipOncePerHold) {
    constexpr std::uint32_t a = 0x10000;
    RaceFlowState state;
    state.displayedScreenPointer = a;
    state.sixFieldHold = 2;
    const RaceFlowState held = state;
    EXPECT_FALSE(flipDisplayBuffers(state));
    EXPECT_EQ(state.bufferToggle, held.bufferToggle);
    EXPECT_EQ(state.bufferPhase, held.bufferPhase);
    EXPECT_EQ(state.hiddenScreenPointer, held.hiddenScreenPointer);

    state.sixFieldHold = 0;
    EXPECT_TRUE(flipDisplayBuffers(state));
    EXPECT_EQ(state.bufferToggle, 1);
    EXPECT_EQ(state.bufferPhase, 0x80);
    EXPECT_EQ(state.sixFieldHold, 6);
    EXPECT_EQ(state.hiddenScreenPointer, a + 32000);
    EXPECT_EQ(state.objectScreenPointer, a);
    EXPECT_EQ(state.bufferPhaseCopy, 0x80);
    EXPECT_EQ(state.viewOriginPointer, a + 644);
    EXPECT_EQ(state.secondScreenPointer, a + 32000);
    EXPECT_EQ(state.secondScreenMarker, 0x80);

    EXPECT_FALSE(flipDisplayBuffers(state));  // the hold now runs
    state.sixFieldHold = 0;
    // Cleared by hand so that the second flip has to set it again.
    state.secondScreenMarker = 0;
    EXPECT_TRUE(flipDisplayBuffers(state));
    EXPECT_EQ(state.bufferToggle, 0);
    EXPECT_EQ(state.bufferPhase, 0x00);
    EXPECT_EQ(state.hiddenScreenPointer, a);
    EXPECT_EQ(state.objectScreenPointer, a + 32000);
    EXPECT_EQ(state.bufferPhaseCopy, 0);
    EXPECT_EQ(state.viewOriginPointer, a + 32644);
    EXPECT_EQ(state.secondScreenPointer, a);
    EXPECT_EQ(state.secondScreenMarker, 0x80);
}

TEST(RaceFlowStepsTest, CarResetAtRestart) {
    constexpr std::size_t kWheelWords = 27;  // w 0x1BD1A
    struct Case {
        std::string name;
        bool atSpeed;
        std::uint8_t fallSide;
        std::uint16_t m1, m2;
        std::uint32_t worldX, worldY, worldZ;
        std::uint8_t crash;
    };
    // The car is moved from where it fell: x by the second coefficient, z by the negated first,
    // each scaled by 0x5000 and 64. A fall to the left turns both signs, so x goes from 0x01000000
    // to 0x00FB0000 instead of 0x01050000.
    const Case cases[] = {
        // mulQ15(0x2000, 0x5000) = 5120, x 64 = 0x50000; mulQ15(-0x4000, 0x5000) = -10240.
        {"fell right", false, 0x00, 0x4000, 0x2000, 0x01050000, 0x100000, 0x01F60000, 0x07},
        {"fell left", false, 0x80, 0x4000, 0x2000, 0x00FB0000, 0x100000, 0x020A0000, 0x07},
        // 0x1234 x 512 + 0x180000.
        {"at speed", true, 0x00, 0x4000, 0x2000, 0x01050000, 0x3C6800, 0x01F60000, 230},
        // mulQ15(-1, 0x5000) = -20480 >> 15 = -1: rounds down, 64 units back.
        {"rounding towards minus infinity", false, 0x00, 0x0001, 0x0001, 0x01000000, 0x100000,
         0x01FFFFC0, 0x07},
    };
    for (const Case& c : cases) {
        RestartCarState state;
        state.motion.worldX = 0x01000000;
        state.motion.worldY = 0x55555555;
        state.motion.worldZ = 0x02000000;
        state.motion.words.fill(0x7777);
        // At speed, the new height is worked out from this value, which the reset then replaces
        // with 4096. The reading must come first; with 4096 the height would be 0x380000.
        state.groundHeight2 = 0x1234;
        state.fallSide = c.fallSide;
        state.crashCounter = 0x07;
        MotionCoefficients coefficients{};
        coefficients[2] = c.m1;
        coefficients[3] = c.m2;
        resetCarAtRestart(c.atSpeed, coefficients, state);
        EXPECT_EQ(state.motion.worldX, c.worldX) << c.name;
        EXPECT_EQ(state.motion.worldY, c.worldY) << c.name;
        EXPECT_EQ(state.motion.worldZ, c.worldZ) << c.name;
        // Only a reset at speed sets the crash counter to 230; otherwise the 0x07 stays.
        EXPECT_EQ(state.crashCounter, c.crash) << c.name;
        EXPECT_EQ(state.restHeight, 0x48D) << c.name;
        EXPECT_EQ(state.b1BB1A, 160) << c.name;
        EXPECT_EQ(state.b1BBBB, c.fallSide) << c.name;
        for (const std::uint32_t v : {state.groundHeight0, state.groundHeight1, state.groundHeight2,
                                      state.wheelHeight0, state.wheelHeight1, state.wheelHeight2}) {
            EXPECT_EQ(v, 4096u) << c.name;
        }
        // The marks on both sides show that exactly three words are cleared, 27 to 29.
        EXPECT_EQ(state.motion.words[kWheelWords - 1], 0x7777) << c.name;
        EXPECT_EQ(state.motion.words[kWheelWords], 0) << c.name;
        EXPECT_EQ(state.motion.words[kWheelWords + 1], 0) << c.name;
        EXPECT_EQ(state.motion.words[kWheelWords + 2], 0) << c.name;
        EXPECT_EQ(state.motion.words[kWheelWords + 3], 0x7777) << c.name;
    }
}

// The chain values are checked after a write to the image, so the test covers the two addresses as
// well as the numbers.
TEST(RaceFlowStepsTest, StartChainAndParticlesAfterARestart) {
    RestartCarState state;
    setRestartChainWord(state);
    ChipRamImage image;
    writeRestartCarState(image, state);
    EXPECT_EQ(image.readByte(0x1BBE9), 8);    // velocity
    EXPECT_EQ(image.readByte(0x1BBEA), 176);  // position

    for (const std::uint32_t words : hideAllParticles()) {
        // Two equal 16-bit words of 0x00D4, 212, in one long.
        EXPECT_EQ(words, 0x00D400D4u);
    }
}

}  // namespace
}  // namespace tvn
