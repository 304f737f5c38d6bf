/*
 * Checks how two timing snapshots become a ranked time, how that time is validated, and how it is
 * rounded and printed. Two builders supply expected values: one for arithmetic that ran to the
 * end, one for arithmetic that stopped early. The amounts flow from elapsed microseconds, through
 * a penalty of 260,000 per restart, to a total that is rounded to milliseconds and then formatted.
 * The largest cases sit exactly on the signed 64-bit limit, so a change of one in a bound or a
 * rounding step fails a case.
 */
#include "records/enhanced/ranked_enhanced_time.h"

#include <gtest/gtest.h>

#include <limits>

#include "fixtures/thrown_message.h"

namespace tvn::runtime {
namespace {

using fixtures::invalidArgumentOf;

constexpr std::int64_t kMaxMicroseconds = std::numeric_limits<std::int64_t>::max();
// 35,474,507,834,056 x 260,000: the largest penalty; it leaves 215,807 microseconds of room.
constexpr std::int64_t kLargestPenalty = 9'223'372'036'854'560'000;

// Both time fields get the same value, so these cases cannot tell which of the two the calculation
// reads. The defaults describe a start that adds no restart, epoch, slot or status effect of its
// own.
EnhancedTimingSnapshot crossing(std::int64_t time, std::uint64_t restarts = 0,
                                std::uint64_t epoch = 0, std::uint32_t slot = 3,
                                std::uint32_t status = 0) {
    return EnhancedTimingSnapshot{.frameTime = time,
                                  .crossingTime = time,
                                  .restartCount = restarts,
                                  .restartEpoch = epoch,
                                  .driverSlot = slot,
                                  .status = status};
}

// Builds the expected result independently of the function under test. The count must not exceed
// 35,474,507,834,056 and the sum must fit in 64 bits, because signed overflow here would be
// undefined behaviour; overflowing cases use the other builder.
RankedEnhancedTime time(std::int64_t elapsed, std::uint64_t restarts, std::uint32_t status,
                        bool valid) {
    RankedEnhancedTime t;
    t.elapsed = elapsed;
    t.restartCount = restarts;
    t.status = status;
    t.valid = valid;
    if (valid) {
        t.restartPenalty = static_cast<std::int64_t>(restarts) * 260'000;
        t.total = elapsed + t.restartPenalty;
    }
    return t;
}

// A time whose arithmetic stopped: only the fields reached so far are set.
RankedEnhancedTime stopped(std::uint32_t status, std::int64_t elapsed = 0,
                           std::uint64_t restarts = 0, std::int64_t penalty = 0) {
    // Valid and total keep their defaults, false and 0, so a case also proves that no partial
    // total leaks out of a stopped calculation.
    RankedEnhancedTime t;
    t.status = status;
    t.elapsed = elapsed;
    t.restartCount = restarts;
    t.restartPenalty = penalty;
    return t;
}

struct BetweenCase {
    // Becomes part of the test's name, so it must be unique within its suite and hold only
    // characters GoogleTest accepts in names.
    const char* name;
    EnhancedTimingSnapshot start;
    EnhancedTimingSnapshot end;
    RankedEnhancedTime expected;
};

class RankedEnhancedTimeBetween : public testing::TestWithParam<BetweenCase> {};

// The whole structure is compared, so a stopped calculation must match in the fields it did not
// reach as well as in its status.
TEST_P(RankedEnhancedTimeBetween, ComputesOrReportsTheStatus) {
    const BetweenCase& c = GetParam();
    EXPECT_EQ(rankedEnhancedTimeBetween(c.start, c.end), c.expected);
}

// The cases fix the order of the checks. A negative or non-increasing crossing gives 6 with
// nothing else set, even when slot 12 would have given 11. Differing epochs or a falling restart
// count give 12 after elapsed is stored. Overflow gives 13: a count over the bound leaves the
// penalty at 0, while an overflowing sum keeps the penalty. Snapshot statuses and 11 do not stop
// the arithmetic, so those results stay valid, and the start's status wins over the end's.
INSTANTIATE_TEST_SUITE_P(
    Cases, RankedEnhancedTimeBetween,
    testing::Values(
        BetweenCase{"PlainLap", crossing(1'000'000), crossing(66'006'500),
                    time(65'006'500, 0, 0, true)},
        BetweenCase{"StartAtZero", crossing(0), crossing(1), time(1, 0, 0, true)},
        BetweenCase{"OneRestartAddsItsPenalty", crossing(1'000'000, 2), crossing(2'000'000, 3),
                    time(1'000'000, 1, 0, true)},
        BetweenCase{"EqualCrossings", crossing(500'000), crossing(500'000), stopped(6)},
        BetweenCase{"EndBeforeStart", crossing(500'000), crossing(400'000), stopped(6)},
        BetweenCase{"NegativeStart", crossing(-1), crossing(400'000), stopped(6)},
        BetweenCase{"StartWithoutSnapshot", crossing(0, 0, 0, 3, 3), crossing(240'000),
                    time(240'000, 0, 3, true)},
        BetweenCase{"EndStatusCarried", crossing(0), crossing(240'000, 0, 0, 3, 7),
                    time(240'000, 0, 7, true)},
        BetweenCase{"StartStatusComesFirst", crossing(0, 0, 0, 3, 5), crossing(240'000, 0, 0, 3, 7),
                    time(240'000, 0, 5, true)},
        BetweenCase{"DriverSlot12", crossing(0, 0, 0, 12), crossing(240'000, 0, 0, 12),
                    time(240'000, 0, 11, true)},
        BetweenCase{"DriverSlotsDiffer", crossing(0, 0, 0, 3), crossing(240'000, 0, 0, 4),
                    time(240'000, 0, 11, true)},
        BetweenCase{"DriverSlotThenEqualCrossings", crossing(10, 0, 0, 12), crossing(10, 0, 0, 12),
                    stopped(6)},
        BetweenCase{"EpochsDiffer", crossing(0, 0, 1), crossing(240'000, 0, 2),
                    stopped(12, 240'000)},
        BetweenCase{"RestartCountWentDown", crossing(0, 4), crossing(240'000, 3),
                    stopped(12, 240'000)},
        BetweenCase{"LargestRestartCount", crossing(0), crossing(215'807, 35'474'507'834'056),
                    time(215'807, 35'474'507'834'056, 0, true)},
        BetweenCase{"LargestRestartCountTotalOverflows", crossing(0),
                    crossing(215'808, 35'474'507'834'056),
                    stopped(13, 215'808, 35'474'507'834'056, kLargestPenalty)},
        BetweenCase{"RestartCountOverTheBound", crossing(0), crossing(1, 35'474'507'834'057),
                    stopped(13, 1, 35'474'507'834'057)},
        BetweenCase{"RestartCountFromZeroToMax", crossing(0, 0),
                    crossing(1, std::numeric_limits<std::uint64_t>::max()),
                    stopped(13, 1, std::numeric_limits<std::uint64_t>::max())},
        BetweenCase{"LongestElapsed", crossing(0), crossing(kMaxMicroseconds),
                    time(kMaxMicroseconds, 0, 0, true)},
        BetweenCase{"LongestElapsedWithARestart", crossing(0), crossing(kMaxMicroseconds, 1),
                    stopped(13, kMaxMicroseconds, 1, 260'000)}),
    [](const testing::TestParamInfo<BetweenCase>& info) { return info.param.name; });

TEST(RankedEnhancedTime, DefaultIsNotYetComputed) {
    const RankedEnhancedTime t;
    EXPECT_EQ(t.clockId, 1u);
    EXPECT_EQ(t.status, 3u);
    EXPECT_FALSE(t.valid);
    EXPECT_EQ(t.total, 0);
    EXPECT_FALSE(isRankable(t));
    // Valid alone is not enough: this time and the next differ only in status, and only status 0
    // can be ranked.
    EXPECT_TRUE(isRankable(time(1, 0, 0, true)));
    EXPECT_FALSE(isRankable(time(1, 0, 3, true))) << "valid but with a snapshot's status";
}

// Pins both edges at once: 9,223,372,036,854,560,000 + 215,807 is exactly the 64-bit maximum, so
// one more microsecond or one more restart would overflow.
TEST(RankedEnhancedTime, LargestPenaltyIsTheBoundTimesTheRestartPenalty) {
    const RankedEnhancedTime t =
        rankedEnhancedTimeBetween(crossing(0), crossing(215'807, 35'474'507'834'056));
    EXPECT_EQ(t.restartPenalty, kLargestPenalty);
    EXPECT_EQ(t.total, kMaxMicroseconds);
}

struct RoundingCase {
    std::int64_t total;
    std::int64_t milliseconds;
};

// The largest total guards against adding 500 before dividing, which would overflow. Its remainder
// of 807 microseconds must still round up, from ...775 to ...776.
TEST(RankedEnhancedTime, RoundsToMillisecondsWith500MicrosecondsRoundingUp) {
    const RoundingCase cases[] = {{0, 0},
                                  {499, 0},
                                  {500, 1},
                                  {999, 1},
                                  {1'000, 1},
                                  {1'499, 1},
                                  {1'500, 2},
                                  {65'006'499, 65'006},
                                  {65'006'500, 65'007},
                                  {kMaxMicroseconds, 9'223'372'036'854'776}};
    for (const RoundingCase& c : cases) {
        // Only the total is set, so rounding has to work on a time that is neither valid nor
        // rankable.
        RankedEnhancedTime t;
        t.total = c.total;
        EXPECT_EQ(rankedEnhancedMilliseconds(t), c.milliseconds) << "total " << c.total;
    }
}

struct ValidationCase {
    const char* name;
    RankedEnhancedTime time;
    bool accepted;
};

// Starts from a consistent time with penalty 520,000 and total 65,526,500, then applies one
// change. The parameter is a plain function pointer, so the lambdas passed in cannot capture
// anything.
RankedEnhancedTime changedTime(void (*change)(RankedEnhancedTime&)) {
    RankedEnhancedTime t = time(65'006'500, 2, 0, true);
    change(t);
    return t;
}

class ValidateRankedEnhancedTime : public testing::TestWithParam<ValidationCase> {};

TEST_P(ValidateRankedEnhancedTime, AcceptsOnlyAConsistentRankableTime) {
    const ValidationCase& c = GetParam();
    EXPECT_EQ(invalidArgumentOf([&] { validateRankedEnhancedTime(c.time); }),
              c.accepted ? "" : "Invalid ranked Enhanced time");
}

// Where a change would also break the sum, the total is usually adjusted with it, so the rejection
// comes from the rule named by the case and not from the sum check.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateRankedEnhancedTime,
    testing::Values(
        ValidationCase{"Consistent", time(65'006'500, 2, 0, true), true},
        ValidationCase{"LargestTotal", time(215'807, 35'474'507'834'056, 0, true), true},
        ValidationCase{"OtherClock", changedTime([](RankedEnhancedTime& t) { t.clockId = 2; }),
                       false},
        ValidationCase{"NotValid", changedTime([](RankedEnhancedTime& t) { t.valid = false; }),
                       false},
        ValidationCase{"SnapshotStatus", changedTime([](RankedEnhancedTime& t) { t.status = 3; }),
                       false},
        ValidationCase{"ElapsedZero", changedTime([](RankedEnhancedTime& t) {
                           t.elapsed = 0;
                           // Elapsed 0 plus 520,000 still adds up, which leaves the zero elapsed
                           // time as the reason for rejection.
                           t.total = t.restartPenalty;
                       }),
                       false},
        ValidationCase{"ElapsedNegative", changedTime([](RankedEnhancedTime& t) {
                           t.elapsed = -1;
                           t.total = t.restartPenalty - 1;
                       }),
                       false},
        ValidationCase{"PenaltyNotTheCountsOwn", changedTime([](RankedEnhancedTime& t) {
                           t.restartPenalty += 1;
                           // Moves with the penalty to keep the sum right; only the product 2 x
                           // 260,000 no longer matches.
                           t.total += 1;
                       }),
                       false},
        ValidationCase{"NegativePenalty", changedTime([](RankedEnhancedTime& t) {
                           // The sum agrees here too, so a check of the sum alone would let a
                           // negative penalty shorten the time.
                           t.restartCount = 0;
                           t.restartPenalty = -260'000;
                           t.total = t.elapsed - 260'000;
                       }),
                       false},
        ValidationCase{"TotalNotTheSum", changedTime([](RankedEnhancedTime& t) { t.total -= 1; }),
                       false},
        ValidationCase{
            "CountOverTheBound",
            changedTime([](RankedEnhancedTime& t) { t.restartCount = 35'474'507'834'057; }), false},
        ValidationCase{"TotalWouldOverflow", changedTime([](RankedEnhancedTime& t) {
                           t.elapsed = 215'808;
                           t.restartCount = 35'474'507'834'056;
                           t.restartPenalty = kLargestPenalty;
                           // The true sum is one above the maximum and cannot be stored, so the
                           // total holds the nearest value that can. The validator has to detect
                           // this without performing the overflowing addition.
                           t.total = kMaxMicroseconds;
                       }),
                       false}),
    [](const testing::TestParamInfo<ValidationCase>& info) { return info.param.name; });

TEST(FormatEnhancedTime, ShowsMinutesSecondsAndMilliseconds) {
    EXPECT_EQ(formatEnhancedTime(0), "0:00.000");
    EXPECT_EQ(formatEnhancedTime(7), "0:00.007");
    EXPECT_EQ(formatEnhancedTime(59'999), "0:59.999");
    EXPECT_EQ(formatEnhancedTime(60'000), "1:00.000");
    EXPECT_EQ(formatEnhancedTime(65'007), "1:05.007");
    EXPECT_EQ(formatEnhancedTime(3'723'456), "62:03.456") << "minutes are not limited";
    // The constant serves here as a count of milliseconds, not microseconds: 153,722,867,280,912
    // whole minutes leave 55,807 milliseconds.
    EXPECT_EQ(formatEnhancedTime(kMaxMicroseconds), "153722867280912:55.807");
    EXPECT_EQ(invalidArgumentOf([] { formatEnhancedTime(-1); }), "Invalid Enhanced record");
}

// The first two times are one microsecond apart on either side of the rounding boundary, so they
// print different milliseconds.
TEST(FormatRankedEnhancedTime, ShowsTheRoundedMillisecondsOfAValidTime) {
    EXPECT_EQ(formatRankedEnhancedTime(time(65'006'500, 0, 0, true)), "1:05.007");
    EXPECT_EQ(formatRankedEnhancedTime(time(65'006'499, 0, 0, true)), "1:05.006");
    // 64,746,500 + 260,000 = 65,006,500, the same total as the first case, so the text must be the
    // same.
    EXPECT_EQ(formatRankedEnhancedTime(time(64'746'500, 1, 0, true)), "1:05.007")
        << "the penalty is part of the total";
    // The amounts are consistent and only the status is wrong, so formatting must apply the
    // ranking rules before it produces text.
    EXPECT_EQ(invalidArgumentOf([] { formatRankedEnhancedTime(time(65'006'500, 0, 3, true)); }),
              "Invalid ranked Enhanced time");
}

}  // namespace
}  // namespace tvn::runtime
