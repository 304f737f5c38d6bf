#include "records/enhanced_clock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tvn::runtime {
namespace {

TEST(EnhancedClock, StartsWithNoTimingAndEmptyLines) {
    const EnhancedClock clock;
    EXPECT_EQ(clock.current().frame.status, kEnhancedTimeNoSnapshot);
    EXPECT_FALSE(clock.current().lapStartPresent);
    EXPECT_FALSE(clock.current().bestLapLinePresent);
    EXPECT_FALSE(clock.current().finished);
    EXPECT_EQ(clock.tickStart(), clock.current());
    EXPECT_TRUE(clock.frameEvents().empty());
}

TEST(EnhancedClock, EachTickHoldsAtMostSixteenEventsAndStartsWithNone) {
    EnhancedClock clock;
    clock.beginTick();
    for (std::int64_t k = 0; k < 16; ++k) {
        clock.addFrameEvent(1000 * k);
    }
    ASSERT_EQ(clock.frameEvents().size(), 16u);
    EXPECT_EQ(clock.frameEvents()[15].time, 15'000);
    try {
        clock.addFrameEvent(16'000);
        FAIL() << "a 17th event was kept";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Enhanced clock frame event bound exceeded");
    }
    clock.beginTick();
    EXPECT_TRUE(clock.frameEvents().empty());
    clock.addFrameEvent(0);
    EXPECT_EQ(clock.frameEvents().size(), 1u);
}

}  // namespace
}  // namespace tvn::runtime
