/*
 * Checks one step of control input, which turns held keys or a joystick word into control flags
 * and from those derives steering, thrust and boost. Most tests fill a ControlInputContext with
 * the inputs, run readControlInputStep and look at the ControlInputState it updates and at the
 * packed result. The next group checks that encodeJoystickInputWord builds words which the step
 * decodes back to the same flags. The last tests run the step over a ChipRamImage and check the
 * addresses it uses and what is left after a failure.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/chip_ram_image.h"
#include "fixtures/thrown_message.h"
#include "race/player/control_input.h"
#include "race/player/control_input_step.h"

namespace tvn {
namespace {

// Raw key codes of the five control keys in this fixture: up, down, left, right, fire.
constexpr std::uint8_t kKeys[5] = {0x4C, 0x4D, 0x4F, 0x4E, 0x40};

// Gives the tests a common starting point with no key and no stick direction held, so that each
// one changes only what it is about. The fuel cap of 0x99 is the highest two-digit BCD value, so
// it has no effect until a test lowers it.
ControlInputContext keyboardContext() {
    ControlInputContext context;
    for (int i = 0; i < 5; ++i) {
        context.controlKeys[i] = kKeys[i];
    }
    context.joystickWord = 0xFFFF0000;  // nothing pushed, fire up
    context.steeringEnable = 1;
    context.forwardThrust = 0x0123;
    context.boostStepReload = 3;
    context.fuelCap = 0x99;
    return context;
}

void press(ControlInputContext& context, int key) {
    // The parameter is an index into kKeys, not a raw code; the raw code picks the byte in the
    // table. The tests use 0xB3 as the mark of a held key.
    context.keyTable[kKeys[key]] = 0xB3;
}

TEST(ControlInputTest, KeyboardFlagsFollowTheKeyRules) {
    struct Case {
        std::string name;
        std::initializer_list<int> keys;
        // Bit 0 is up, bit 1 down, bit 2 left, bit 3 right and bit 4 fire, so 0x12 means down with
        // fire.
        std::uint8_t flags;
    };
    // Keys 0 and 4 alone give 0x02 and 0x11. Together they give 0x12 and not 0x13, because down
    // removes up. Left and right are not resolved here; the steering byte decides between them.
    const Case cases[] = {
        {"up key gives down", {0}, 0x02},
        {"down key also gives fire", {1}, 0x12},
        {"left", {2}, 0x04},
        {"right", {3}, 0x08},
        {"fire key also gives up", {4}, 0x11},
        {"key 0 with key 4 gives down and fire, not up", {0, 4}, 0x12},
        {"left and right both stay", {2, 3}, 0x0C},
    };
    for (const Case& c : cases) {
        ControlInputContext context = keyboardContext();
        for (const int key : c.keys) {
            press(context, key);
        }
        ControlInputState state;
        // The two values are markers. Reading the stick would advance the first and replace the
        // second.
        state.joystickTicks = 7;
        state.invertedJoystickFlags = 0x5A;
        const ControlInputResult result = readControlInputStep(context, state);
        EXPECT_EQ(state.controlFlags, c.flags) << c.name;
        // A pressed key hides the stick: no stick tick, no inverted flags, no top-byte change.
        EXPECT_EQ(state.joystickTicks, 7) << c.name;
        EXPECT_EQ(state.invertedJoystickFlags, 0x5A) << c.name;
        EXPECT_FALSE(result.joystickRead()) << c.name;
    }
}

TEST(ControlInputTest, ReadsTheJoystickWhenNoKeyIsDown) {
    ControlInputContext context = keyboardContext();
    // Bit 9 set, bit 8 clear: up and left; bits 0, 1 clear; bit 23 clear: fire held.
    context.joystickWord = 0xC57F0200;
    ControlInputState state;
    state.joystickTicks = 0xFF;
    const ControlInputResult result = readControlInputStep(context, state);
    // Up, left and fire add up to 0x01 + 0x04 + 0x10 = 0x15, and the inverted copy is its
    // complement, 0xEA. The tick count is a byte, so 0xFF wraps to 0.
    EXPECT_EQ(state.controlFlags, 0x15);
    EXPECT_EQ(state.invertedJoystickFlags, 0xEA);
    EXPECT_EQ(state.joystickTicks, 0x00);
    EXPECT_EQ(result.value & 0xFFFF, 0x4501U);  // read, top byte 0xC5 without bit 7
}

TEST(ControlInputTest, JoystickDecodesEveryDirection) {
    struct Case {
        std::uint16_t word;
        std::uint8_t flags;
    };
    // Each axis uses two bits. Bit 9 is left, and up is bit 9 XOR bit 8; bit 1 is right, and down
    // is bit 1 XOR bit 0. So 0x0300 is left alone, because its two set bits cancel up, while
    // 0x0200 is up with left.
    const Case cases[] = {
        {0x0100, 0x01}, {0x0300, 0x04}, {0x0200, 0x05}, {0x0001, 0x02},
        {0x0003, 0x08}, {0x0002, 0x0A}, {0x0000, 0x00},
    };
    for (const Case& c : cases) {
        ControlInputContext context = keyboardContext();
        context.joystickWord = 0x00FF0000U | c.word;  // fire not held
        ControlInputState state;
        readControlInputStep(context, state);
        EXPECT_EQ(state.controlFlags, c.flags) << std::hex << c.word;
    }
}

TEST(ControlInputTest, ReturnKeyIsFireUnlessBlocked) {
    ControlInputContext context = keyboardContext();
    // Code 0x44 is not one of the five control keys, so holding it does not stop the stick from
    // being read.
    context.keyTable[0x44] = 0xB3;
    ControlInputState state;
    readControlInputStep(context, state);
    EXPECT_EQ(state.controlFlags, 0x10);
    EXPECT_EQ(state.invertedJoystickFlags, 0xFF);  // from the stick's flags, before Return

    context.joystickFireBlock = 0x80;
    ControlInputState blocked;
    readControlInputStep(context, blocked);
    EXPECT_EQ(blocked.controlFlags, 0x00);
}

TEST(ControlInputTest, StepsTheRandomGeneratorOnce) {
    ControlInputState state;
    readControlInputStep(keyboardContext(), state);
    // 0 x 1,664,525 + 1,013,904,223
    EXPECT_EQ(state.generatorLong, 0x3C6EF35FU);
    // The byte equals the top byte of the new long.
    EXPECT_EQ(state.generatorByte, 0x3C);
}

TEST(ControlInputTest, SteeringByte) {
    struct Case {
        std::string name;
        std::uint8_t enable, override_;
        std::initializer_list<int> keys;
        std::uint8_t expected;
    };
    // The rules apply in order: a disabled wheel gives 0 even with an override, a nonzero override
    // beats the keys, and right beats left. As signed bytes, 0xF1 is -15 and 0x0F is +15.
    const Case cases[] = {
        {"disabled", 0, 0x33, {2}, 0x00},        {"override wins", 1, 0x33, {2}, 0x33},
        {"left alone", 1, 0, {2}, 0xF1},         {"right", 1, 0, {3}, 0x0F},
        {"left with right", 1, 0, {2, 3}, 0x0F}, {"neither", 1, 0, {}, 0x00},
    };
    for (const Case& c : cases) {
        ControlInputContext context = keyboardContext();
        context.steeringEnable = c.enable;
        context.steeringOverride = c.override_;
        for (const int key : c.keys) {
            press(context, key);
        }
        ControlInputState state;
        // The marker shows that the step stores a steering byte in each case, also when the result
        // is 0.
        state.steeringByte = 0x77;
        readControlInputStep(context, state);
        EXPECT_EQ(state.steeringByte, c.expected) << c.name;
    }
}

TEST(ControlInputTest, ThrustFollowsTheKeysAndTheLatch) {
    struct Case {
        std::string name;
        std::uint16_t joystick;  // directions through the stick, fire not held
        std::uint8_t latchBefore;
        std::uint16_t speed;
        std::uint8_t thrustBlock;
        std::uint16_t thrust;
        std::uint8_t latchAfter;
    };
    // The speed cases probe both edges of the band that cuts thrust: high bytes 0x78 to 0x7F give
    // none, while 0x77 and 0x80 do. Inside the band, or with the thrust block set, the latch keeps
    // its old value although up is held. Reverse thrust is 0xFF10, which is -240 as a signed word.
    const Case cases[] = {
        {"up gives forward thrust and latches", 0x0100, 0x00, 0, 0, 0x0123, 0x80},
        {"latch keeps thrust without keys", 0x0000, 0x80, 0, 0, 0x0123, 0x80},
        {"down reverses and clears the latch", 0x0001, 0x80, 0, 0, 0xFF10, 0x00},
        {"nothing without latch", 0x0000, 0x00, 0, 0, 0x0000, 0x00},
        {"speed high byte 0x78 gives nothing", 0x0100, 0x00, 0x7800, 0, 0x0000, 0x00},
        {"speed high byte 0x7F gives nothing", 0x0100, 0x80, 0x7FFF, 0, 0x0000, 0x80},
        {"speed high byte 0x77 thrusts", 0x0100, 0x00, 0x77FF, 0, 0x0123, 0x80},
        {"speed high byte 0x80 thrusts", 0x0100, 0x00, 0x8000, 0, 0x0123, 0x80},
        {"thrust block", 0x0100, 0x00, 0, 1, 0x0000, 0x00},
    };
    for (const Case& c : cases) {
        ControlInputContext context = keyboardContext();
        context.joystickWord = 0x00FF0000U | c.joystick;
        context.speedWord = c.speed;
        context.thrustBlock = c.thrustBlock;
        ControlInputState state;
        state.thrustLatch = c.latchBefore;
        // The old thrust and the boost mark are set beforehand, to show that a step without fire
        // replaces the first and clears the second. Fire is up in these cases, so fireReleased
        // becomes 0x10.
        state.thrustWord = 0x5555;
        state.boostActive = 0x80;
        readControlInputStep(context, state);
        EXPECT_EQ(state.thrustWord, c.thrust) << c.name;
        EXPECT_EQ(state.thrustLatch, c.latchAfter) << c.name;
        EXPECT_EQ(state.boostActive, 0) << c.name;
        EXPECT_EQ(state.fireReleased, 0x10) << c.name;
    }
}

ControlInputContext boostContext() {
    ControlInputContext context = keyboardContext();
    context.joystickWord = 0x007F0100;  // up, fire held (bit 23 clear)
    return context;
}

TEST(ControlInputTest, BoostUsesOneBcdUnitAndDoublesTheThrust) {
    ControlInputState state;
    // Fuel is BCD, so one unit less than 0x10 is 0x09 and not 0x0F. With the countdown at 0 the
    // step takes that unit and reloads the countdown with 3. The result carries the fuel in its
    // top byte and the used mark in the byte below, hence 0x0901.
    state.boostFuel = 0x10;
    state.boostStepCountdown = 0;
    const ControlInputResult result = readControlInputStep(boostContext(), state);
    EXPECT_EQ(state.boostFuel, 0x09);
    EXPECT_EQ(state.boostStepCountdown, 3);
    EXPECT_EQ(state.thrustWord, 0x0246);
    EXPECT_EQ(state.boostActive, 0x80);
    EXPECT_EQ(state.fireReleased, 0);
    EXPECT_EQ(result.value & 0xFFFF0000U, 0x09010000U);
    EXPECT_TRUE(result.fuelUsed());
}

TEST(ControlInputTest, BoostCountdownSpreadsTheFuel) {
    ControlInputState state;
    state.boostFuel = 0x42;
    // A countdown above 0 only steps down. Thrust is doubled on such steps too, although no fuel
    // is taken.
    state.boostStepCountdown = 2;
    const ControlInputResult result = readControlInputStep(boostContext(), state);
    EXPECT_EQ(state.boostStepCountdown, 1);
    EXPECT_EQ(state.boostFuel, 0x42);
    EXPECT_FALSE(result.fuelUsed());
    EXPECT_EQ(state.thrustWord, 0x0246);
}

TEST(ControlInputTest, FuelNeverRisesAboveTheCap) {
    ControlInputContext context = boostContext();
    context.fuelCap = 0x20;
    ControlInputState state;
    // Taking one unit would leave 0x24, which is still above the cap of 0x20, so the cap is stored
    // and also reported in the result.
    state.boostFuel = 0x25;
    state.boostStepCountdown = 0;
    const ControlInputResult result = readControlInputStep(context, state);
    EXPECT_EQ(state.boostFuel, 0x20);
    EXPECT_EQ(result.boostFuel(), 0x20);
}

TEST(ControlInputTest, PaceBorrowUsesNoFuelButStillBoosts) {
    ControlInputContext context = boostContext();
    // The countdown is 0, so a unit would be due. The borrow mark skips both the fuel and the
    // reload, which is why the countdown stays at 0.
    context.paceBorrow = 0x80;
    ControlInputState state;
    state.boostFuel = 0x10;
    state.boostStepCountdown = 0;
    const ControlInputResult result = readControlInputStep(context, state);
    EXPECT_EQ(state.boostFuel, 0x10);
    EXPECT_EQ(state.boostStepCountdown, 0);
    EXPECT_FALSE(result.fuelUsed());
    EXPECT_EQ(state.thrustWord, 0x0246);
    EXPECT_EQ(state.boostActive, 0x80);
}

TEST(ControlInputTest, NoFuelNoBoost) {
    ControlInputState state;
    state.boostFuel = 0;
    readControlInputStep(boostContext(), state);
    EXPECT_EQ(state.thrustWord, 0x0123);
    EXPECT_EQ(state.boostActive, 0);
}

TEST(ControlInputTest, BoostDoublesReverseAndZeroThrust) {
    ControlInputContext reverse = keyboardContext();
    reverse.joystickWord = 0x007F0001;  // down, fire held
    ControlInputState state;
    state.boostFuel = 0x05;
    // A countdown of 9 keeps fuel use out of this test. Doubling works on the signed word: 0xFF10
    // becomes 0xFE20, or -240 becomes -480.
    state.boostStepCountdown = 9;
    readControlInputStep(reverse, state);
    EXPECT_EQ(state.thrustWord, 0xFE20);

    ControlInputContext fast = boostContext();
    // High byte 0x7A lies in the band without thrust, so there is only 0 to double. The boost
    // still counts as active, which shows that it does not depend on a nonzero thrust.
    fast.speedWord = 0x7A00;
    ControlInputState fastState;
    fastState.boostFuel = 0x05;
    fastState.boostStepCountdown = 9;
    readControlInputStep(fast, fastState);
    EXPECT_EQ(fastState.thrustWord, 0);
    EXPECT_EQ(fastState.boostActive, 0x80);
}

TEST(ControlInputTest, FireWithoutThrustDoesNotBoost) {
    ControlInputContext context = keyboardContext();
    context.joystickWord = 0x007F0000;  // fire alone
    ControlInputState state;
    // Fuel is available and fire is held, so the missing direction is what keeps the boost off.
    state.boostFuel = 0x10;
    readControlInputStep(context, state);
    EXPECT_EQ(state.boostFuel, 0x10);
    EXPECT_EQ(state.boostActive, 0);
}

TEST(ControlInputTest, RefusesControlKeysOutsideTheTable) {
    ControlInputContext context = keyboardContext();
    context.controlKeys[3] = 0x80;
    ControlInputState state;
    // A completed step would advance the generator, so finding 1234 afterwards shows that the keys
    // are checked before the state is changed.
    state.generatorLong = 1234;
    const ControlInputState before = state;
    EXPECT_EQ(
        fixtures::thrownMessage<std::out_of_range>([&] { readControlInputStep(context, state); }),
        "Control key outside keyboard table");
    EXPECT_EQ(state.generatorLong, before.generatorLong);
    EXPECT_EQ(state.controlFlags, before.controlFlags);
}

TEST(JoystickInputWordTest, EncodesTheControlMask) {
    // The top byte comes from the previous word, and the next byte is 0x7F with fire held or 0xFF
    // without. In the low word, left sets bit 9 and bit 8 is up XOR left; right and down use bits
    // 1 and 0 the same way. With all five flags set, bits 8 and 0 cancel, which leaves 0x0202.
    EXPECT_EQ(encodeJoystickInputWord(31, 0xAB000000), 0xAB7F0202U);
    EXPECT_EQ(encodeJoystickInputWord(16, 0xFFFF0000), 0xFF7F0000U);
    EXPECT_EQ(encodeJoystickInputWord(0, 0xFFFF0000), 0xFFFF0000U);
    EXPECT_EQ(encodeJoystickInputWord(1, 0), 0x00FF0100U);
    EXPECT_EQ(encodeJoystickInputWord(4, 0), 0x00FF0300U);
    EXPECT_EQ(encodeJoystickInputWord(2, 0), 0x00FF0001U);
    EXPECT_EQ(encodeJoystickInputWord(8, 0), 0x00FF0003U);
}

TEST(JoystickInputWordTest, EveryMaskReadsBackAsItself) {
    for (std::uint32_t mask = 0; mask < 32; ++mask) {
        // Contradictory directions are resolved before the word is built.
        if ((mask & 3) == 3 || (mask & 12) == 12) {
            continue;
        }
        ControlInputContext context = keyboardContext();
        // Three choices remain on each axis, with fire on or off, so 18 masks are tried. Mask 5,
        // up with left, becomes 0x0200 in the low word and reads back as 5.
        context.joystickWord = encodeJoystickInputWord(mask, 0xFFFF0000);
        ControlInputState state;
        readControlInputStep(context, state);
        EXPECT_EQ(state.controlFlags, mask);
    }
}

TEST(ControlInputStepTest, RunsOverTheImage) {
    ChipRamImage image;
    for (std::uint32_t i = 0; i < 5; ++i) {
        image.writeByte(0x60C88 + i, kKeys[i]);
    }
    image.writeByte(0x1BAFA, 0x23);  // forward thrust low byte
    image.writeByte(0x1BAFB, 0x01);  // and high byte
    image.writeByte(0x1BAFE, 3);
    image.writeByte(0x1BB95, 0x99);
    image.writeByte(0x1CA20, 0x10);
    image.writeByte(0x1BB7E, 1);
    // Up and fire give mask 17. The top byte starts as 0x85 so that the step's clearing of bit 7
    // can be seen: it must come back as 0x05.
    std::uint32_t word = encodeJoystickInputWord(1 | 16, 0x85000000);
    EXPECT_TRUE(runControlInputStep(image, word));
    EXPECT_EQ(word >> 24, 0x05U);
    EXPECT_EQ(image.readByte(0x1BB47), 0x11);
    EXPECT_EQ(image.readWord(0x1BD2A), 0x0246);
    EXPECT_EQ(image.readByte(0x1CA20), 0x09);
    // The blank image starts this countdown at 0, so the first step takes a fuel unit at once and
    // reloads it from 0x1BAFE.
    EXPECT_EQ(image.readByte(0x1BB3D), 3);
    EXPECT_EQ(image.readByte(0x1BBA8), 0x80);
    EXPECT_EQ(image.readByte(0x1BB62), 0x80);
    EXPECT_EQ(image.readByte(0x1B88E), 0xEE);
    EXPECT_EQ(image.readByte(0x60C86), 1);
    EXPECT_EQ(image.readLong(0x625A2), 0x3C6EF35FU);
    EXPECT_EQ(image.readByte(0x625A6), 0x3C);

    // A key held on the keyboard leaves the word's top byte alone and uses no fuel.
    image.writeByte(0xEAD6 + kKeys[2], 0xB3);
    EXPECT_FALSE(runControlInputStep(image, word));
    EXPECT_EQ(word >> 24, 0x05U);
    EXPECT_EQ(image.readByte(0x1BBC6), 0xF1);
}

TEST(ControlInputStepTest, FailureLeavesImageAndWordUnchanged) {
    ChipRamImage image;
    // This is the third of the five control key bytes that start at 0x60C88. Code 0x90 lies
    // outside the key table, so the step throws, and it must do so before it stores anything in
    // the image or in the caller's word.
    image.writeByte(0x60C8A, 0x90);
    const ChipRamImage before = image;
    std::uint32_t word = 0x12345678;
    EXPECT_THROW(runControlInputStep(image, word), std::out_of_range);
    EXPECT_EQ(word, 0x12345678U);
    EXPECT_TRUE(image == before);
}

}  // namespace
}  // namespace tvn
