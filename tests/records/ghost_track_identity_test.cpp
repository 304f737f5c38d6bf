/*
 * Pins down which payload bytes decide a track's identity: 67,714 to 133,505, both included.
 * Flipping one bit at a time shows whether a byte counts, and a payload that ends too early is
 * refused.
 */
#include "records/ghost/ghost_track_identity.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "fixtures/thrown_message.h"

namespace tvn::runtime {
namespace {

TEST(GhostTrackIdentity, HashesTheTrackDatabaseAndNothingElse) {
    std::vector<std::uint8_t> payload(133'506, 0x5A);
    const std::uint64_t identity = ghostTrackIdentity(payload);
    std::vector<std::uint8_t> outside = payload;
    outside[67'713] ^= 1;  // the byte before the database
    outside.push_back(7);  // and bytes after it
    EXPECT_EQ(ghostTrackIdentity(outside), identity);
    // The first and the last byte of the range, so a range off by one at either end fails here.
    for (const std::size_t inside : {std::size_t{67'714}, std::size_t{133'505}}) {
        std::vector<std::uint8_t> changed = payload;
        changed[inside] ^= 1;
        EXPECT_NE(ghostTrackIdentity(changed), identity) << inside;
    }
}

TEST(GhostTrackIdentity, RefusesAPayloadEndingBeforeTheDatabaseDoes) {
    // One byte short of the 133,506 that the range needs.
    const std::vector<std::uint8_t> payload(133'505);
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] { ghostTrackIdentity(payload); }),
              "Missing source track geometry for ghost identity")
        << "short payload accepted";
}

}  // namespace
}  // namespace tvn::runtime
