#include "records/hall/hall_identity.h"

#include <gtest/gtest.h>

#include "common/hex.h"

namespace tvn::runtime {
namespace {

// Run identity 00 01 .. 0F. The expected values are the first 16 bytes of SHA-256 over the 25-byte
// message run | sequence as u64 little-endian | race kind, taken with an independent SHA-256
// implementation.
constexpr RunIdentity kRun{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

TEST(HallIdentity, AnAttemptIsTheHashOfRunSequenceAndKind) {
    EXPECT_EQ(hexFromBytes(hallAttemptIdentity(kRun, 1, 0)), "bf00c1b84b6a807cf0057aa7fc6f4ca0");
    EXPECT_EQ(hexFromBytes(hallAttemptIdentity(kRun, 2, 0)), "1873cd9a2cf1a217648f27607d842bbf");
    EXPECT_EQ(hexFromBytes(hallAttemptIdentity(kRun, 1, 1)), "c92e68571102f50bf0d1420f115d3881");
    EXPECT_EQ(hallAttemptIdentity(kRun, 1, 0), hallAttemptIdentity(kRun, 1, 0));
}

TEST(HallIdentity, EveryRaceStartDrawsANewRun) {
    const RunIdentity first = newHallRunIdentity();
    const RunIdentity second = newHallRunIdentity();
    EXPECT_NE(first, second);
    EXPECT_NE(first, RunIdentity{});
}

}  // namespace
}  // namespace tvn::runtime
