/*
 * Runs a table of BCD clock values through the decoder and the formatter, which must accept the
 * same values and refuse the others with the same message. The race kind selects the upper bound:
 * 9:59.99 for a lap (0) and 29:59.97 for a race (1).
 */
#include "records/hall/hall_bcd_time.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"

namespace tvn::runtime {
namespace {

using fixtures::invalidArgumentOf;

// One row serves both functions. The decoded value is minutes x 6,000 + seconds x 100 +
// hundredths, so 1:05.07 is 6,000 + 500 + 7 = 6,507.
struct BcdCase {
    const char* name;
    HallBcdTime time;
    std::uint8_t raceKind;
    std::uint32_t hundredths;  // when accepted
    const char* text;          // formatHallTime when accepted
    const char* failure;       // "" when accepted
};

class HallBcdTimeCase : public testing::TestWithParam<BcdCase> {};

TEST_P(HallBcdTimeCase, DecodesAndFormatsOrRefuses) {
    const BcdCase& c = GetParam();
    std::uint32_t value = 0;
    EXPECT_EQ(invalidArgumentOf([&] { value = decodeHallBcdTime(c.time, c.raceKind); }), c.failure);
    std::string text;
    EXPECT_EQ(invalidArgumentOf([&] { text = formatHallTime(c.time, c.raceKind); }), c.failure);
    // A refused value has no result to compare, and value and text still hold what they were
    // initialised with.
    if (std::string(c.failure).empty()) {
        EXPECT_EQ(value, c.hundredths);
        EXPECT_EQ(text, c.text);
    }
}

constexpr const char* kBounds = "Hall time outside native clock bounds";
constexpr const char* kNotBcd = "Invalid Hall BCD time";

// Rows with two faults fix the order of the checks: the record kind first, then the BCD digits of
// all three bytes, then the bounds. Pairs such as 29:59.97 and 29:59.98 sit on both sides of a
// limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, HallBcdTimeCase,
    testing::Values(
        BcdCase{"Zero", {0x00, 0x00, 0x00}, 0, 0, "0:00.00", ""},
        BcdCase{"OneMinuteFive", {0x01, 0x05, 0x07}, 0, 6507, "1:05.07", ""},
        BcdCase{"UnderAMinute", {0x00, 0x59, 0x99}, 0, 5999, "0:59.99", ""},
        BcdCase{"LargestLap", {0x09, 0x59, 0x99}, 0, 59'999, "9:59.99", ""},
        BcdCase{"TenMinuteLap", {0x10, 0x00, 0x00}, 0, 0, "", kBounds},
        BcdCase{"TenMinuteRace", {0x10, 0x00, 0x00}, 1, 60'000, "10:00.00", ""},
        BcdCase{"LargestRace", {0x29, 0x59, 0x97}, 1, 179'997, "29:59.97", ""},
        BcdCase{"RaceOneOver", {0x29, 0x59, 0x98}, 1, 0, "", kBounds},
        BcdCase{"Seconds60", {0x00, 0x60, 0x00}, 0, 0, "", kBounds},
        BcdCase{"SecondsLowNibbleA", {0x00, 0x5A, 0x00}, 0, 0, "", kNotBcd},
        BcdCase{"MinutesHighNibbleA", {0xA0, 0x00, 0x00}, 1, 0, "", kNotBcd},
        BcdCase{"HundredthsNotBcd", {0x00, 0x00, 0x0F}, 0, 0, "", kNotBcd},
        // Every byte is checked as BCD before the seconds bound.
        BcdCase{"BadHundredthsAndSeconds60", {0x00, 0x60, 0xAA}, 0, 0, "", kNotBcd},
        BcdCase{"RaceKind2", {0x01, 0x05, 0x07}, 2, 0, "", "Invalid Hall record kind"},
        BcdCase{"RaceKind2BeforeBadBcd", {0xFF, 0xFF, 0xFF}, 2, 0, "", "Invalid Hall record kind"}),
    [](const testing::TestParamInfo<BcdCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tvn::runtime
