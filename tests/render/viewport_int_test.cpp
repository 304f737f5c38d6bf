/*
 * Checks three conversions from double to a 32-bit integer, to nearest, upward and downward, by
 * running one table of edge values through them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "render/viewport/viewport_raster.h"

namespace tvn {
namespace {

// Rows are filled by position and the last three fields share a type, so swapped expectations
// would still compile.
struct IntCase {
    const char* name;
    double value;
    std::int32_t rounded;  // halves away from zero
    std::int32_t ceiling;
    std::int32_t floor;
};

// Worked by hand from round-half-away, ceil and floor, then the clamp to +-1e9.
const IntCase kIntCases[] = {
    {"zero", 0.0, 0, 0, 0},
    {"negativeZero", -0.0, 0, 0, 0},
    {"halfUp", 2.5, 3, 3, 2},
    {"halfDownAwayFromZero", -2.5, -3, -2, -3},
    {"justBelowHalf", 0.49999999999999994, 0, 1, 0},
    {"justAboveMinusHalf", -0.49999999999999994, 0, 0, -1},
    {"minusHalf", -0.5, -1, 0, -1},
    {"tinyPositive", 1e-300, 0, 1, 0},
    {"tinyNegative", -1e-300, 0, 0, -1},
    {"whole", 7.0, 7, 7, 7},
    {"negativeWhole", -7.0, -7, -7, -7},
    {"nearTheClampRoundsOntoIt", 999999999.7, 1000000000, 1000000000, 999999999},
    {"nearTheNegativeClamp", -999999999.5, -1000000000, -999999999, -1000000000},
    {"beyondTheClamp", 3.0e9, 1000000000, 1000000000, 1000000000},
    {"beyondTheNegativeClamp", -3.0e9, -1000000000, -1000000000, -1000000000},
    {"infinity", std::numeric_limits<double>::infinity(), 1000000000, 1000000000, 1000000000},
};

TEST(ViewportInts, RoundCeilAndFloorMatchTheLibraryRulesThenTheClamp) {
    for (const IntCase& c : kIntCases) {
        // Adding 0.5 and flooring would fail justBelowHalf: 0.49999999999999994 + 0.5 rounds to
        // 1.0 in double, giving 1 instead of 0.
        EXPECT_EQ(roundedViewportInt(c.value), c.rounded) << c.name;
        EXPECT_EQ(ceilViewportInt(c.value), c.ceiling) << c.name;
        // 3.0e9 and infinity do not fit in int32_t and converting them is undefined, so the clamp
        // must act on the double.
        EXPECT_EQ(floorViewportInt(c.value), c.floor) << c.name;
    }
}

}  // namespace
}  // namespace tvn
