/*
 * Checks clock arithmetic on packed decimal bytes, where each nibble is one digit and 0x59 means
 * fifty-nine. A single-byte sum with carry in and out is tested first, then the addition of whole
 * times, then their ordering. A time is minutes, seconds and hundredths, and a carry from one
 * field goes into the next larger one.
 */
#include <gtest/gtest.h>

#include <string>

#include "race/rules/bcd_clock.h"

namespace tvn {
namespace {

// A digit above 9 is adjusted by 6: 0x45 + 0x45 is 0x8A in binary and becomes 0x90. The carry
// stands for one hundred, so 0x99 + 0x13 leaves 0x12 with the carry set.
TEST(BcdClockTest, ByteAddAdjustsDigitsAndCarries) {
    struct Case {
        std::string name;
        std::uint8_t a, b;
        bool carryIn;
        std::uint8_t value;
        bool carry;
    };
    const Case cases[] = {
        {"plain", 0x12, 0x13, false, 0x25, false},
        {"low digit passes 9", 0x45, 0x45, false, 0x90, false},
        {"carry-in rolls the tens", 0x09, 0x00, true, 0x10, false},
        {"exactly one hundred", 0x87, 0x13, false, 0x00, true},
        {"past one hundred", 0x99, 0x13, false, 0x12, true},
        {"carry-in at 99", 0x99, 0x00, true, 0x00, true},
    };
    for (const Case& c : cases) {
        const BcdByteSum sum = bcdAddByte(c.a, c.b, c.carryIn);
        EXPECT_EQ(sum.value, c.value) << c.name;
        EXPECT_EQ(sum.carry, c.carry) << c.name;
    }
}

TEST(BcdClockTest, ClockAddWrapsSecondsAtSixty) {
    struct Case {
        std::string name;
        BcdClock source, target, sum;
    };
    const Case cases[] = {
        {"no carries", {0x01, 0x10, 0x20}, {0x02, 0x20, 0x30}, {0x03, 0x30, 0x50}},
        // 45.50 + 30.60 = 76.10: the hundredths carry, the seconds pass 60 without passing 99.
        {"seconds pass sixty", {0x00, 0x30, 0x60}, {0x00, 0x45, 0x50}, {0x01, 0x16, 0x10}},
        // 1:59.99 twice = 3:59.98: the seconds sum passes 0x99 and comes back as 59.
        {"seconds pass ninety-nine", {0x01, 0x59, 0x99}, {0x01, 0x59, 0x99}, {0x03, 0x59, 0x98}},
        // 50 + 19 + the hundredths' carry = 70: the low digit is adjusted before the wrap.
        {"carry into a full ten", {0x00, 0x19, 0x50}, {0x00, 0x50, 0x50}, {0x01, 0x10, 0x00}},
        {"minutes wrap at one hundred", {0x01, 0x00, 0x00}, {0x99, 0x00, 0x00}, {0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        // The addition writes its result over its second argument, so each const case needs a
        // copy.
        BcdClock target = c.target;
        bcdAddClockTime(c.source, target);
        EXPECT_EQ(target, c.sum) << c.name;
    }
}

TEST(BcdClockTest, EarlierComparesMinutesThenSecondsThenHundredths) {
    EXPECT_TRUE(isEarlier({0x00, 0x59, 0x99}, {0x01, 0x00, 0x00}));
    // The seconds decide here, although the hundredths alone would order the times the other way.
    EXPECT_TRUE(isEarlier({0x01, 0x05, 0x99}, {0x01, 0x06, 0x00}));
    EXPECT_TRUE(isEarlier({0x01, 0x06, 0x01}, {0x01, 0x06, 0x02}));
    // The comparison is strict: equal times are not earlier.
    EXPECT_FALSE(isEarlier({0x01, 0x06, 0x02}, {0x01, 0x06, 0x02}));
    EXPECT_FALSE(isEarlier({0x02, 0x00, 0x00}, {0x01, 0x59, 0x99}));
}

}  // namespace
}  // namespace tvn
