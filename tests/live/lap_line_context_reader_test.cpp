#include "live/lap_line_context_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "race/support/race_ready_image.h"
#include "race/track/track_records.h"

namespace tvn {
namespace {

using runtime::LapLineContext;

constexpr std::int64_t kCell = 1 << 23;

// Synthetic track 0: the line lies between segment 1 (cell 0x42) and segment 2 (cell 0x52), both
// straights heading along z towards larger z.
const TrackProgressData& trackZero() {
    static const TrackProgressData track = readTrackProgressData(test::raceReadyImageOnTrack(0));
    return track;
}

struct LineCase {
    const char* name;
    std::function<void(TrackProgressData&, std::uint8_t&)> set;
    LapLineContext expected;
};

class LapLineContextReader : public testing::TestWithParam<LineCase> {};

TEST_P(LapLineContextReader, PlacesTheLineBetweenTheTwoCells) {
    TrackProgressData track = trackZero();
    std::uint8_t start = 2;
    GetParam().set(track, start);
    EXPECT_EQ(readLapLineContext(track, start), GetParam().expected);
}

using T = TrackProgressData;
using B = std::uint8_t;

INSTANTIATE_TEST_SUITE_P(
    Cases, LapLineContextReader,
    testing::Values(
        // Rows 4 to 5 along z: the line at z = 5 cells, in the column of x cell 2.
        LineCase{"AlongZ", [](T&, B&) {}, {2, 0, 2, 1, 20, 1, 5 * kCell, 2 * kCell, true}},
        // Heading bit 7 on both: travel towards smaller z, from row 6 into row 5; the line is the
        // top edge of row 5.
        LineCase{"AlongZBackwards",
                 [](T& t, B&) {
                     t.tables.segmentType[1] |= 0x80;
                     t.tables.segmentType[2] |= 0x80;
                     t.segmentCell[1] = 0x62;
                 },
                 {2, 0, 2, 1, 20, -1, 6 * kCell, 2 * kCell, true}},
        // Heading bit 6 on both: travel along x, from column 1 into column 2 of row 5.
        LineCase{"AlongX",
                 [](T& t, B&) {
                     t.tables.segmentType[1] |= 0x40;
                     t.tables.segmentType[2] |= 0x40;
                     t.segmentCell[1] = 0x51;
                 },
                 {0, 2, 2, 1, 20, 1, 2 * kCell, 5 * kCell, true}},
        LineCase{"CellsNotNeighbours",
                 [](T& t, B&) { t.segmentCell[1] = 0x43; },
                 {2, 0, 2, 1, 20, 1, 0, 0, false}},
        LineCase{"HeadingsDiffer",
                 [](T& t, B&) { t.tables.segmentType[1] |= 0x80; },
                 {0, 0, 2, 1, 20, 0, 0, 0, false}},
        LineCase{"ReversedSegment",
                 [](T& t, B&) { t.tables.segmentType[2] |= 0x10; },
                 {0, 0, 2, 1, 20, 0, 0, 0, false}},
        LineCase{"StartBeyondTheTrack", [](T&, B& s) { s = 20; }, {}},
        LineCase{"OneSegment",
                 [](T& t, B& s) {
                     t.tables.segmentCount = 1;
                     s = 0;
                 },
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LapLineContextReader, AStartOnACornerCannotBePlaced) {
    // Synthetic track 4 turns on segment 2, where its line lies.
    const TrackProgressData track = readTrackProgressData(test::raceReadyImageOnTrack(4));
    EXPECT_EQ(readLapLineContext(track, 2), (LapLineContext{0, 0, 2, 1, 12, 0, 0, 0, false}));
}

}  // namespace
}  // namespace tvn
