#include <gtest/gtest.h>

#include <memory>

#include "fixtures/synthetic_disk.h"
#include "fixtures/synthetic_track_database.h"
#include "gamedata/chip_ram_build.h"
#include "race/support/synthetic_lap.h"
#include "race/track/original_track_loading.h"

namespace tvn {
namespace {

namespace lap = fixtures::synthetic_track;

class SyntheticTracks : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        base_ = loadPreparedImage(fixtures::buildSyntheticPayload()).release();
    }
    static void TearDownTestSuite() {
        delete base_;
        base_ = nullptr;
    }
    static ChipRamImage* base_;
};

ChipRamImage* SyntheticTracks::base_ = nullptr;

TEST_P(SyntheticTracks, LoadTheSameWayTwice) {
    ChipRamImage first = *base_;
    ChipRamImage second = *base_;
    loadOriginalTrack(first, static_cast<std::uint32_t>(GetParam()));
    loadOriginalTrack(second, static_cast<std::uint32_t>(GetParam()));
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first == *base_);
    EXPECT_EQ(first.readByte(0x1CA33), GetParam());
    const std::uint8_t count = first.readByte(0x1CA1A);
    EXPECT_GE(count, 12);
    // Every segment has stream records, each record names its segment, and the last ends at
    // the end pointer.
    for (std::uint8_t s = 0; s < count; ++s) {
        const std::uint32_t begin = first.readLong(0x7AA1A + 4 * s);
        const std::uint32_t end =
            s + 1 < count ? first.readLong(0x7AA1A + 4 * (s + 1)) : first.readLong(0x66102);
        ASSERT_GT(end, begin) << "segment " << int{s};
        ASSERT_EQ((end - begin) % 14, 0u);
        for (std::uint32_t r = begin; r < end; r += 14) {
            ASSERT_EQ(first.readByte(r + 1), s);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, SyntheticTracks, testing::Range(0, 8));

// Track 0 loaded in the Normal league from generator state 0: the 257th and 258th draws give
// 0xE8 and 0xC5, so skill byte 1 = (0xE8 & 0x0F) + 100 = 108 and skill byte 2 =
// (0xC5 & 0x07) + 50 = 55.
class SyntheticLap : public testing::Test {
protected:
    const ChipRamImage& image() const { return test::syntheticLapImage(); }
};

TEST_F(SyntheticLap, HoldsTheDecodedSegments) {
    EXPECT_EQ(image().readByte(0x1CA1A), lap::kLapSegments);
    EXPECT_EQ(image().readByte(0x1CA1B), lap::kLapSpawn);
    EXPECT_EQ(image().readByte(0x1CA1C), lap::kLapStartLine);
    EXPECT_EQ(image().readByte(0x1CA1D), lap::kLapReArm);
    EXPECT_EQ(image().readByte(0x1CA32), 2);
    const std::uint8_t pieceA[] = {0, 0, 1, 2, 1, 0, 4, 0x85, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::uint8_t pieceB[] = {0, 0, 1, 2, 0, 0, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (std::uint32_t i = 0; i < lap::kLapSegments; ++i) {
        EXPECT_EQ(image().readByte(0x1C5EC + i), lap::kLapTypes[i]) << "type of " << i;
        EXPECT_EQ(image().readByte(0x1C588 + i), lap::kLapCells[i]) << "cell of " << i;
        EXPECT_EQ(image().readByte(0x1C4C0 + i), pieceA[i]) << "piece A of " << i;
        EXPECT_EQ(image().readByte(0x1C524 + i), pieceB[i]) << "piece B of " << i;
        EXPECT_EQ(image().readWord(0x1C7E0 + 2 * i), 256 * i) << "start distance of " << i;
        // Side A climbs 1,024 on segment 2, comes back on 3, climbs on the curve 4 and comes
        // back on the curve 9; side B only climbs and falls with A on 2 and 3.
        EXPECT_EQ(image().readWord(0x1C650 + 2 * i), i >= 5 && i <= 8 ? 1536 : 512) << i;
        EXPECT_EQ(image().readWord(0x1C718 + 2 * i), 512) << i;
        EXPECT_EQ(image().readByte(0x1C280 + lap::kLapCells[i]), i);
    }
    EXPECT_EQ(image().readWord(0x1CA1E), 20 * 256);
    EXPECT_EQ(image().readByte(0x1C280 + 0x33), 255) << "inside the rectangle";
}

TEST_F(SyntheticLap, HoldsTheTrailerListsAndSkill) {
    const std::uint8_t trailer[] = {0x11, 0x22, 0, 0, 2, 2};
    for (std::uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(image().readByte(0x1CA2A + k), trailer[k]);
    }
    EXPECT_EQ(image().readByte(0x1C8A8), 4);
    EXPECT_EQ(image().readByte(0x1C8C8), 0x85);
    EXPECT_EQ(image().readByte(0x1C8A9), 14);
    EXPECT_EQ(image().readByte(0x1C8C9), 60);
    EXPECT_EQ(image().readByte(0x1C8E8), 1);
    EXPECT_EQ(image().readByte(0x1C8E9), 2);
    EXPECT_EQ(image().readByte(0x63CE0), 108);
    EXPECT_EQ(image().readByte(0x63CE1), 55);
    EXPECT_EQ(image().readByte(0x63CE2), 0x11);
    EXPECT_EQ(image().readLong(0x625A2), 0xC56B1632u);
}

// Backwards from segment 19 with v = 124: the curves take skill byte 2 (55) and leave
// v = 45, the straights before them climb by 10; 14 and 4 are listed (60, and 0x85 which marks
// the next three).
TEST_F(SyntheticLap, HoldsTheOpponentSpeeds) {
    const std::uint8_t speeds[] = {0x2D, 0xA3, 0x99, 0x8F, 0x85, 85, 75, 65, 55, 55,
                                   100,  90,   80,   70,   60,   85, 75, 65, 55, 55};
    for (std::uint32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(image().readByte(0x1C952 + i), speeds[i]) << "segment " << i;
    }
}

TEST_F(SyntheticLap, SetsTheDisplayBytesFromItsPairs) {
    for (std::uint32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(image().readByte(0x65E70 + i), i == 3 ? 100 : i == 7 ? 90 : 120) << i;
    }
}

// The stream keeps the last point of every segment, the flagged points of the curves (odd
// points on the ramps of 4 and 9, points 2, 4 and 6 on the flat pieces of 14 and 19) and the
// bump's three points on 6; the flagged points of straights in line with their neighbours go.
TEST_F(SyntheticLap, EmitsTheKeptPointsOfEverySegment) {
    const std::uint32_t records[] = {1, 1, 1, 1, 5, 1, 4, 1, 1, 5, 1, 1, 1, 1, 4, 1, 1, 1, 1, 4};
    std::uint32_t at = 0x7ABDA;
    for (std::uint32_t s = 0; s < 20; ++s) {
        EXPECT_EQ(image().readLong(0x7AA1A + 4 * s), at) << "segment " << s;
        at += 14 * records[s];
    }
    EXPECT_EQ(image().readLong(0x66102), at);
    // Segment 1's last point carries the start line's flag 1; segment 3's, before the curve,
    // the link bits 0x40; the bump's points 4 and 5 the steep step's 0x20.
    const std::uint32_t segment1 = image().readLong(0x7AA1A + 4);
    EXPECT_EQ(image().readWord(segment1), 0x0101);
    const std::uint32_t segment3 = image().readLong(0x7AA1A + 12);
    EXPECT_EQ(image().readWord(segment3), 0x4003);
    const std::uint32_t segment6 = image().readLong(0x7AA1A + 24);
    EXPECT_EQ(image().readWord(segment6), 0x0006);
    EXPECT_EQ(image().readWord(segment6 + 14), 0x2006);
    EXPECT_EQ(image().readWord(segment6 + 28), 0x2006);
    EXPECT_EQ(image().readWord(segment6 + 14 + 6), 3072);  // the bump's side A height
}

}  // namespace
}  // namespace tvn
