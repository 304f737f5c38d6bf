/*
 * Exercises the search for a segment on which a crashed car may be put back. The fixture builds a
 * five-segment track with one segment barred by its type and one by a list; restartAtSegment then
 * steps backwards from a given segment, wrapping from 0 to the last, and places the car on the
 * first one allowed. The parameterised test checks the whole placement, and the other two check
 * that a hopeless search and invalid arguments throw.
 */
#include "race/player/restart_search.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures/thrown_message.h"
#include "fixtures/track_database_builder.h"

namespace tvn {
namespace {

// Five segments: 0 a straight, 1 of a type on which no restart is allowed, 2 of curve type 4
// at heading 0x40, 3 of curve type 10 at heading 0x80 reversed, 4 on the no-restart list.
class RestartSearch : public testing::Test {
protected:
    RestartSearch() : db_(0x150, 0x1000) {
        fixtures::ShapeRecord shape;
        shape.length = 18;
        for (const std::uint8_t type : {0, 2, 4, 10}) {
            db_.setShape(type, shape);
        }
        db_.setPiece(0, {0});
        track_.tables.segmentCount = 5;
        // The low four bits are the curve type, the top two the heading, and 0x10 marks a reversed
        // segment: 0x9A is type 10, heading 0x80, reversed.
        const std::uint8_t types[] = {0x00, 0x02, 0x44, 0x9A, 0x00};
        const std::uint8_t cells[] = {0x11, 0x12, 0xA7, 0x3C, 0x15};
        for (int i = 0; i < 5; ++i) {
            track_.tables.segmentType[i] = types[i];
            track_.segmentCell[i] = cells[i];
        }
        track_.tables.database = db_.database();
        track_.typeRestartFlags[2] = 0x80;
        track_.noRestartList[0] = 4;
        // Lies past the count of 1 set below, so segment 0 stays allowed until a case raises the
        // count to 2.
        track_.noRestartList[1] = 0;
        track_.noRestartCount = 1;
    }

    fixtures::TrackDatabaseBuilder db_;
    RestartTrackData track_;
};

struct SearchCase {
    // Becomes part of the test's name, so it must be unique and hold no spaces or punctuation.
    const char* name;
    std::uint8_t from;
    std::uint8_t noRestartCount;
    std::uint8_t chosen;
    std::uint16_t heading;
};

// Adds parameters to the plain fixture, so the TEST_F cases below can share the same track.
class RestartSearchFrom : public RestartSearch, public testing::WithParamInterface<SearchCase> {};

TEST_P(RestartSearchFrom, TakesTheFirstAllowedSegmentBackwards) {
    const SearchCase& c = GetParam();
    track_.noRestartCount = c.noRestartCount;
    RestartCarState car;
    // Recognisable fill values: those in the motion block must be gone afterwards, while
    // wheelHeight0 and startChain must survive.
    car.motion.words.fill(0x5555);
    car.motion.quadrantX = 0x12345678;
    car.wheelHeight0 = 0x0BADF00D;
    car.startChain = 0x4242;
    restartAtSegment(track_, c.from, car);
    const std::uint8_t cell = track_.segmentCell[c.chosen];
    EXPECT_EQ(car.playerSegment, c.chosen);
    EXPECT_EQ(car.examinedSegment, c.chosen);
    EXPECT_EQ(car.crashCounter, 240);
    EXPECT_EQ(car.clearWordHigh, cell & 0x0F);
    EXPECT_EQ(car.clearWordLow, cell >> 4);
    // The low half of the cell byte is the column, the high half the row. Cells are 1 << 23 wide
    // and 0x400000 is half of that, so the car lands in the middle: cell 0xA7 gives X = 0x3C00000
    // and Z = 0x5400000.
    EXPECT_EQ(car.motion.worldX, (static_cast<std::uint32_t>(cell & 0x0F) << 23) | 0x400000);
    EXPECT_EQ(car.motion.worldY, 0x4000000u);
    EXPECT_EQ(car.motion.worldZ, (static_cast<std::uint32_t>(cell >> 4) << 23) | 0x400000);
    EXPECT_EQ(car.motion.words[1], c.heading);
    EXPECT_EQ(car.motion.words[0], 0) << "the motion block is cleared";
    EXPECT_EQ(car.motion.quadrantX, 0u);
    EXPECT_TRUE(car.geometry == loadSegmentGeometry(track_.tables, c.chosen));
    EXPECT_EQ(car.wheelHeight0, 0x0BADF00Du) << "the rest of the record is left alone";
    EXPECT_EQ(car.startChain, 0x4242);
}

// Headings: ((32 for types 4 and 10, else 0) + (heading bits XOR reversed flag)) << 8. Segment
// 2: (32 + 0x40) << 8; segment 3: (32 + (0x80 ^ 0x80)) << 8.
INSTANTIATE_TEST_SUITE_P(
    Starts, RestartSearchFrom,
    testing::Values(SearchCase{"AllowedAtOnce", 2, 1, 2, 0x6000},
                    SearchCase{"CurveTypeTenReversed", 3, 1, 3, 0x2000},
                    SearchCase{"SkipsAListedSegment", 4, 1, 3, 0x2000},
                    SearchCase{"SkipsARestrictedType", 1, 1, 0, 0x0000},
                    // With two list entries, 0 is listed too: from 0 round to 4 (listed), 3.
                    SearchCase{"WrapsFromZeroToTheLast", 0, 2, 3, 0x2000},
                    // Only the first `count` entries of the list count.
                    SearchCase{"ListEntriesPastTheCountDoNotCount", 0, 1, 0, 0x0000}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

TEST_F(RestartSearch, FailsWhenNoSegmentAllowsARestart) {
    // Barring all 16 types leaves nothing to find, so the search has to stop after going round
    // instead of looping forever.
    for (int t = 0; t < 16; ++t) {
        track_.typeRestartFlags[t] = 0x80;
    }
    RestartCarState car;
    EXPECT_EQ(
        fixtures::thrownMessage<std::invalid_argument>([&] { restartAtSegment(track_, 0, car); }),
        "No restartable segment in loaded track")
        << "expected a refusal";
}

TEST_F(RestartSearch, RefusesASegmentOrTrackThatIsNotLoaded) {
    RestartCarState car;
    const auto refuses = [&](std::uint8_t count, std::uint8_t segment) {
        track_.tables.segmentCount = count;
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { restartAtSegment(track_, segment, car); }),
                  "Restart requires a loaded track and valid segment")
            << "expected a refusal of " << int{count} << ", " << int{segment};
    };
    // One past the last segment, then an empty track, then a count that is too large although
    // segment 0 lies within it. The message tells these refusals from a failed search, which
    // throws the same type.
    refuses(5, 5);
    refuses(0, 0);
    refuses(101, 0);
}

}  // namespace
}  // namespace tvn
