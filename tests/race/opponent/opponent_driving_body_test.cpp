#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "fixtures/thrown_message.h"
#include "race/opponent/opponent_driving.h"
#include "race/opponent/opponent_driving_fixture.h"

namespace tvn {
namespace {

using Corner = std::array<std::int16_t, 2>;

Corner corner(const OpponentState& state, std::size_t k) {
    return {static_cast<std::int16_t>(state.cornerX[k]),
            static_cast<std::int16_t>(state.cornerZ[k])};
}

// The viewer in cell (3, 4) with sub-cell bytes 0x10 and 0x20; the opponent on segment 1 at
// point 1 and a half, centred (lateral 128), its front wheels 80 apart in height.
OpponentState onSegmentOne() {
    OpponentState state;
    state.opponentSegment = 1;
    state.opponentProgress = 0x0180;
    state.progress.xCell = 3;
    state.progress.zCell = 4;
    state.progress.fineX = 0x10;
    state.progress.fineZ = 0x20;
    state.progress.offsetX = 0x00AA;
    state.progress.offsetZ = 0x0055;
    state.opponentLateralWord = 0x0080;
    state.opponentLateral = 0x80;
    state.heights = {100, 20, 0, 0};
    return state;
}

TEST(OpponentBodyTest, PlacesTheBodyOnTheTrack) {
    const OpponentTrackData track = test::opponentTrack();
    OpponentState state = onSegmentOne();
    stepOpponentDriving({}, track, state);

    // 64 behind: segment 1, progress 0x0140 (point 1, fraction 0x40).
    EXPECT_EQ(state.progress.examinedSegment, 1);
    EXPECT_EQ(state.behindSegment, 1);
    EXPECT_EQ(state.behindProgress, 0x0140);
    // Cell 0x55 is two columns and one row from the viewer: 2 x 8 + 0x10, 1 x 8 + 0x20.
    EXPECT_EQ(state.progress.cellDx, 2);
    EXPECT_EQ(state.progress.cellDz, 1);
    EXPECT_EQ(state.progress.offsetX, 0x20AA);
    EXPECT_EQ(state.progress.offsetZ, 0x2855);
    EXPECT_EQ(state.relativeHeading, 0);
    // Points 2..7: side A point 1 (512 + 64) >> 5, side B point 1 (128 + 32) >> 5, ...
    EXPECT_EQ((std::array{state.sideHeight0, state.sideHeight1, state.sideHeight2,
                          state.sideHeight3, state.sideHeight4, state.sideHeight5}),
              (std::array<std::uint16_t, 6>{18, 5, 26, 9, 34, 13}));
    EXPECT_EQ(state.databaseByte, 18);  // the shape's first byte 11, plus 7
    // Shape points 1 and 2, sides A and B, from the segment corner (8362, 10325).
    EXPECT_EQ(corner(state, 0), (Corner{8372, 10837}));
    EXPECT_EQ(corner(state, 1), (Corner{9372, 10842}));
    EXPECT_EQ(corner(state, 2), (Corner{8382, 11349}));
    EXPECT_EQ(corner(state, 3), (Corner{9382, 11354}));
    EXPECT_EQ(state.progress.segmentX, 9382);
    EXPECT_EQ(state.progress.segmentZ, 11354);
    // Wheel points at fraction 0x40 along both sides, then across at lateral 128 -+ tilt 7.
    EXPECT_EQ(corner(state, 4), (Corner{8374, 10965}));
    EXPECT_EQ(corner(state, 6), (Corner{9374, 10970}));
    EXPECT_EQ(corner(state, 5), (Corner{8846, 10967}));
    EXPECT_EQ(corner(state, 7), (Corner{8901, 10967}));
    EXPECT_EQ(state.sideCarry, 0x20);
    EXPECT_EQ(state.tilt, 7);
    EXPECT_EQ(state.sideFraction, 0x40);
    EXPECT_EQ(state.sideInterpolation, 135);
    // Bilinear heights over (18, 5, 26, 9) at fy 0x40: fx 121 gives 3426, fx 135 3230, fx 128
    // 3328; each >> 3.
    EXPECT_EQ(state.trackHeights[0], 428);
    EXPECT_EQ(state.trackHeights[1], 403);
    EXPECT_EQ(state.trackHeights[2], 416);
    EXPECT_EQ(state.l1BB18, 3328u);
    EXPECT_EQ(state.b1BB18, 0);
    EXPECT_EQ(state.b1BB19, 0);
    EXPECT_EQ(state.progress.factorByte, 0x0D);
    EXPECT_EQ(state.progress.workByte, 0x00);
    EXPECT_EQ(state.wheelLateral, 0x0080);
    EXPECT_EQ(state.sideStepFlag, 0);
    // The outline: 1.5 x (point 7 - point 5) across.
    EXPECT_EQ(state.w1BB2C, 82);
    EXPECT_EQ(state.outlineZ, 0);
    EXPECT_EQ(corner(state, 8), (Corner{8846, 11049}));
    EXPECT_EQ(corner(state, 10), (Corner{8901, 11049}));
    // 255 behind is still on segment 1.
    EXPECT_EQ(state.behindPointProgress, 129);
    EXPECT_EQ(state.opponentBehindSegment, 1);
}

TEST(OpponentBodyTest, PointBehindInTheReversedPreviousSegment) {
    OpponentTrackData track = test::opponentTrack();
    track.progress.tables.segmentType[3] = 0x10;  // reversed
    OpponentState state = onSegmentOne();
    state.opponentSegment = 0;
    state.opponentProgress = 0x0020;
    stepOpponentDriving({}, track, state);

    // 32 - 64 lies in segment 3 (wrapping back from 0) at 3 x 256 - 32.
    EXPECT_EQ(state.progress.examinedSegment, 3);
    EXPECT_EQ(state.behindProgress, 0x02E0);
    EXPECT_EQ(state.progress.geometry.reversedFlag, 0x80);
    // Points 4..7 of segment 3; points 8 and 9 pass its length 8 and come from segment 0's
    // points 2 and 3 over its own base heights: (512 + 384) >> 5, (128 + 352) >> 5. The rear
    // wheel, past the middle of its point, then moves the list down by two.
    EXPECT_EQ((std::array{state.sideHeight0, state.sideHeight1, state.sideHeight2,
                          state.sideHeight3, state.sideHeight4, state.sideHeight5}),
              (std::array<std::uint16_t, 6>{34, 13, 28, 15, 28, 15}));
    EXPECT_EQ(state.sideFraction, 0x60);
    // Bilinear over (34, 13, 28, 15) at fx 128, fy 0x60: 5824 >> 3.
    EXPECT_EQ(state.trackHeights[2], 728);
    // Reversed: v = NOT 2 + 3 = 0, shape points 0 and 1, stored from corner 3 down.
    EXPECT_EQ(corner(state, 3), (Corner{8362, 10325}));
    EXPECT_EQ(corner(state, 2), (Corner{9362, 10330}));
    EXPECT_EQ(corner(state, 1), (Corner{8372, 10837}));
    EXPECT_EQ(corner(state, 0), (Corner{9372, 10842}));
    // 255 behind: 32 - 255 + 768.
    EXPECT_EQ(state.behindPointProgress, 545);
    EXPECT_EQ(state.opponentBehindSegment, 3);
}

TEST(OpponentBodyTest, CellOffsetAndCornersFollowTheViewerQuadrant) {
    struct Case {
        std::string name;
        std::uint16_t quadrant;
        std::uint8_t dx, dz;
        std::uint16_t offsetX, offsetZ;
        Corner first;
    };
    const Case cases[] = {
        {"north", 0x0000, 2, 1, 0x20AA, 0x2855, {8372, 10837}},
        // (X0 - E + 2048, Z0 + A) from (2218, 12373).
        {"east", 0x4000, 0xFF, 2, 0x08AA, 0x3055, {3754, 12383}},
        // (X0 - A + 2048, Z0 - E + 2048) from (170, 6229).
        {"south", 0x8000, 0xFE, 0xFF, 0x00AA, 0x1855, {2208, 7765}},
        // (X0 + E, Z0 - A + 2048) from (6314, 4181).
        {"west", 0xC000, 1, 0xFE, 0x18AA, 0x1055, {6826, 6219}},
        {"unlisted quadrant word", 0x1234, 2, 1, 0x20AA, 0x2855, {8372, 10837}},
    };
    const OpponentTrackData track = test::opponentTrack();
    for (const Case& c : cases) {
        OpponentState state = onSegmentOne();
        state.progress.quadrantWord = c.quadrant;
        stepOpponentDriving({}, track, state);
        EXPECT_EQ(state.progress.cellDx, c.dx) << c.name;
        EXPECT_EQ(state.progress.cellDz, c.dz) << c.name;
        EXPECT_EQ(state.progress.offsetX, c.offsetX) << c.name;
        EXPECT_EQ(state.progress.offsetZ, c.offsetZ) << c.name;
        EXPECT_EQ(state.relativeHeading, c.quadrant) << c.name;
        EXPECT_EQ(corner(state, 0), c.first) << c.name;
    }
}

TEST(OpponentBodyTest, TiltIndexStaysInsideItsTable) {
    struct Case {
        std::string name;
        std::uint16_t h0, h1;
        std::uint32_t index;
    };
    const Case cases[] = {
        {"level", 0, 0, 2048},
        {"80 apart", 100, 20, 2053},
        {"80 apart the other way", 20, 100, 2053},
        {"largest positive difference", 0x7FFF, 0x0000, 4095},
        {"difference wraps to -1", 0x7FFF, 0x8000, 2048},
        // |-32768| >> 4 = 2048 would read one byte past the 4,096-byte table.
        {"difference of -32768", 0x8000, 0x0000, 4095},
        {"difference of -32767", 0x8001, 0x0000, 4095},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opponent::tiltIndex(c.h0, c.h1), c.index) << c.name;
    }

    OpponentTrackData track = test::opponentTrack();
    track.tilt[4095] = 0x42;
    OpponentState state = onSegmentOne();
    state.heights = {0x8000, 0x0000, 0, 0};
    stepOpponentDriving({}, track, state);
    EXPECT_EQ(state.tilt, 0x42);
}

TEST(OpponentBodyTest, RefusesReadsOutsideTheDatabase) {
    OpponentTrackData track = test::opponentTrack();
    const SegmentGeometry g = loadSegmentGeometry(track.progress.tables, 1);
    // Keep the shape record (18 header bytes, five points) and drop the pieces behind it.
    track.progress.tables.database.resize(databaseOffsetOf(g.shapeWord) + 18 + 5 * 8);
    OpponentState state = onSegmentOne();
    EXPECT_EQ(
        fixtures::thrownMessage<std::out_of_range>([&] { stepOpponentDriving({}, track, state); }),
        "Opponent geometry outside supplied database")
        << "a piece outside the database was read";
}

TEST(OpponentBodyTest, StartPlacesTheHeightsARandomLiftAboveTheTrack) {
    OpponentState state = onSegmentOne();
    state.trackHeights[3] = 50;
    state.randomState = 0;  // steps to 0x3C6EF35F: output 0x3C, lift 60 + 104
    placeOpponentAtStart({}, test::opponentTrack(), state);
    EXPECT_EQ(state.randomState, 0x3C6EF35Fu);
    EXPECT_EQ(state.randomOutput, 0x3C);
    EXPECT_EQ(state.heights, (std::array<std::uint16_t, 4>{428 + 164, 403 + 164, 416 + 164, 214}));
}

}  // namespace
}  // namespace tvn
