/*
 * Checks the mapping between a board key and its flat index, which is track * 4 + super * 2 +
 * raceKind, so that eight tracks give indexes 0 to 31. The tests pin single values, rebuild keys
 * from indexes and expect out-of-range input to be refused in both directions.
 */
#include "records/hall/hall_board_key.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"

namespace tvn::runtime {
namespace {

using fixtures::invalidArgumentOf;

TEST(HallBoardKey, IndexesTrackThenLeagueThenRaceKind) {
    EXPECT_EQ(hallBoardIndex({.track = 0, .super = 0, .raceKind = 0}), 0u);
    EXPECT_EQ(hallBoardIndex({.track = 0, .super = 0, .raceKind = 1}), 1u);
    EXPECT_EQ(hallBoardIndex({.track = 0, .super = 1, .raceKind = 0}), 2u);
    EXPECT_EQ(hallBoardIndex({.track = 0, .super = 1, .raceKind = 1}), 3u);
    EXPECT_EQ(hallBoardIndex({.track = 1, .super = 0, .raceKind = 0}), 4u);
    // 7 * 4 + 1 * 2 + 1 = 31, the highest index.
    EXPECT_EQ(hallBoardIndex({.track = 7, .super = 1, .raceKind = 1}), 31u);
}

TEST(HallBoardKey, EveryIndexRebuildsItsKey) {
    for (std::uint32_t index = 0; index < kHallBoardCount; ++index) {
        const HallBoardKey key = hallBoardKeyFromIndex(index);
        EXPECT_EQ(hallBoardIndex(key), index);
    }
    // The loop would also pass if both functions agreed on another numbering, so the last key is
    // checked field by field.
    const HallBoardKey last = hallBoardKeyFromIndex(31);
    EXPECT_EQ(last.track, 7u);
    EXPECT_EQ(last.super, 1u);
    EXPECT_EQ(last.raceKind, 1u);
}

TEST(HallBoardKey, RefusesFieldsAndIndexesOutOfRange) {
    EXPECT_EQ(invalidArgumentOf([] { hallBoardIndex({.track = 8}); }), "Invalid Hall board");
    // Multiplied by 4 in 32 bits this track wraps to 0, a valid index, so the field itself must be
    // checked.
    EXPECT_EQ(invalidArgumentOf([] { hallBoardIndex({.track = 0x80000000u}); }),
              "Invalid Hall board");
    EXPECT_EQ(invalidArgumentOf([] { hallBoardIndex({.super = 2}); }), "Invalid Hall board");
    EXPECT_EQ(invalidArgumentOf([] { hallBoardIndex({.raceKind = 2}); }), "Invalid Hall board");
    EXPECT_EQ(invalidArgumentOf([] { hallBoardKeyFromIndex(32); }), "Invalid Hall board index");
    EXPECT_EQ(invalidArgumentOf([] { hallBoardKeyFromIndex(0xFFFFFFFFu); }),
              "Invalid Hall board index");
}

}  // namespace
}  // namespace tvn::runtime
