#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "fixtures/thrown_message.h"
#include "race/support/mini_track_image.h"
#include "race/track/original_track_loading.h"
#include "race/track/segment_geometry.h"
#include "race/track/track_tables.h"

namespace tvn {
namespace {

using fixtures::EncodedTrack;

std::vector<std::uint8_t> bytesAt(const ChipRamImage& image, std::uint32_t address,
                                  std::uint32_t length) {
    const auto view = image.view(address, length);
    return {view.begin(), view.end()};
}

// Three segments of the mini database, worked by hand:
// 0: straight (shape 0) at heading 0, piece A 6 (point 1 flagged, 1,024 high), the start line;
// 1: curve (shape 2) at heading 0x40, flat piece 0 (point 1 flagged);
// 2: straight, reversed, piece A 6.
// The stream's origin words 0x1BB22 and 0x1BB26 hold 0x1000 and 0x2000.
class MiniStream : public testing::Test {
protected:
    MiniStream() {
        EncodedTrack track;
        track.segmentCount = 3;
        track.startLineSegment = 0;
        track.stream.segment(0x00, 0x11, 6, 0).segment(0x42, 0x12, 0, 0).segment(0x10, 0x13, 6, 0);
        db_.builder().setTrack(4, track);
        image_ = db_.image();
        // Track 4's display pairs: segment 1 takes 77.
        image_.copyIn(0x65E30 + 32, std::vector<std::uint8_t>{1, 77, 0x80});
        image_.writeWord(0x1BB22, 0x1000);
        image_.writeWord(0x1BB26, 0x2000);
        loadOriginalTrack(image_, 4);
    }

    test::MiniTrackDatabase db_;
    ChipRamImage image_;
};

TEST_F(MiniStream, EmitsTheFlaggedPointsOfEverySegment) {
    // Segment 0: point 1 (flag 0x20 for its 1,024 step; or-ed with 0x4000 since segment 1 is
    // curved with equal reversed and end flags) and the last point 2 (1, the start line, plus
    // 0x20 for the step down). Side A from shape point (0x10, 0x400 n), side B (0x180, 0x400 n).
    // Segment 1: every flagged point of a curve is kept, at heading 0x40 (x0 + t, z0 + 2048 - v).
    // Segment 2: reversed, so side A reads shape side B of the same point and vice versa.
    const std::vector<std::uint8_t> expected = {
        0x60, 0x00, 0x10, 0x10, 0x24, 0x00, 0x04, 0x00, 0x11, 0x80, 0x24, 0x00, 0x00, 0x00,
        0x61, 0x00, 0x10, 0x10, 0x28, 0x00, 0x00, 0x00, 0x11, 0x80, 0x28, 0x00, 0x00, 0x00,
        0x00, 0x01, 0x13, 0x00, 0x27, 0xD0, 0x00, 0x00, 0x13, 0x10, 0x25, 0xF0, 0x00, 0x00,
        0x00, 0x01, 0x14, 0x00, 0x20, 0x00, 0x00, 0x00, 0x15, 0x00, 0x21, 0x00, 0x00, 0x00,
        0x20, 0x02, 0x11, 0x80, 0x24, 0x00, 0x04, 0x00, 0x10, 0x10, 0x24, 0x00, 0x00, 0x00,
        0x20, 0x02, 0x11, 0x80, 0x20, 0x00, 0x00, 0x00, 0x10, 0x10, 0x20, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytesAt(image_, 0x7ABDA, 6 * 14), expected);
    EXPECT_EQ(image_.readLong(0x7AA1A), 0x7ABDAu);
    EXPECT_EQ(image_.readLong(0x7AA1E), 0x7ABF6u);
    EXPECT_EQ(image_.readLong(0x7AA22), 0x7AC12u);
    EXPECT_EQ(image_.readLong(0x66102), 0x7AC2Eu);
}

TEST_F(MiniStream, LeavesTheLastSegmentsWorkValues) {
    EXPECT_EQ(image_.readByte(0x1BB85), 2);
    EXPECT_EQ(image_.readByte(0x1BB91), 38);  // 11 + (6 & 0x3F) x 4 + 3 on a reversed segment
    EXPECT_EQ(image_.readWord(0x1BBF6), 0x1010);
    EXPECT_EQ(image_.readWord(0x1BBF8), 0x2000);
    EXPECT_EQ(image_.readWord(0x1BC26), 2);
    EXPECT_EQ(image_.readByte(0x1BBC5), 0);
    EXPECT_EQ(image_.readByte(0x1BBF2), 0);
}

TEST_F(MiniStream, SetsTheDisplayBytesAndFillsTheCellGridInSegmentOrder) {
    EXPECT_EQ(image_.readByte(0x65E70), 120);
    EXPECT_EQ(image_.readByte(0x65E71), 77);
    EXPECT_EQ(image_.readByte(0x65E72), 120);
    EXPECT_EQ(image_.readByte(0x65E73), 0);
    EXPECT_EQ(image_.readByte(0x1C280 + 0x11), 0);
    EXPECT_EQ(image_.readByte(0x1C280 + 0x13), 2);
    EXPECT_EQ(image_.readByte(0x1C280 + 0x14), 255);
}

TEST_F(MiniStream, RebuildsTheSameStreamForTheStoredTrack) {
    ChipRamImage again = image_;
    for (std::uint32_t k = 0; k < 84; ++k) {
        again.writeByte(0x7ABDA + k, 0xEE);
    }
    // The flags the first build set are put back as the loader leaves them.
    for (std::uint32_t i = 0; i < 64; i += 2) {
        again.writeByte(0x1BDD0 + i, 0x80);
    }
    rebuildTrackPoints(again);
    EXPECT_EQ(bytesAt(again, 0x7ABDA, 84), bytesAt(image_, 0x7ABDA, 84));
}

TEST(TrackCellGrid, KeepsTheLaterOfTwoSegmentsSharingACell) {
    test::MiniTrackDatabase db;
    EncodedTrack track;
    track.segmentCount = 3;
    track.stream.segment(0x00, 0x44, 0, 0).segment(0x00, 0x45, 0, 0).segment(0x00, 0x44, 0, 0);
    db.builder().setTrack(0, track);
    ChipRamImage image = db.image();
    loadOriginalTrack(image, 0);
    EXPECT_EQ(image.readByte(0x1C280 + 0x44), 2);
    EXPECT_EQ(image.readByte(0x1C280 + 0x45), 1);
}

// A straight whose last point is flagged: the last point is marked emitted already, so the one
// before it is kept although it lies in line.
TEST(GeneratedStream, KeepsThePointBeforeAFlaggedLastPoint) {
    test::MiniTrackDatabase db;
    db.builder().setPiece(7, {0x00, 0x80, 0x80, 0x00});
    EncodedTrack track;
    track.segmentCount = 1;
    track.stream.segment(0x00, 0x11, 7, 0);
    db.builder().setTrack(0, track);
    ChipRamImage image = db.image();
    loadOriginalTrack(image, 0);
    EXPECT_EQ(image.readLong(0x66102), 0x7ABDAu + 14);
    EXPECT_EQ(image.readWord(0x7ABDA + 4), 0x0400);  // point 1's side A z
    EXPECT_EQ(image.readByte(0x1BDD0 + 8), 0x80);
}

// Piece 37 keeps its seventh point (offset 24) whatever its height; piece 38 with the same
// profile does not. Both pieces flag every point and end on a flagged point.
TEST(GeneratedStream, AlwaysKeepsTheSeventhPointOfPiece37) {
    for (const std::uint8_t piece : {std::uint8_t{37}, std::uint8_t{38}}) {
        test::MiniTrackDatabase db;
        fixtures::ShapeRecord shape;
        shape.length = 18;
        shape.points.assign(9, {0x10, 0, 0x180, 0});
        db.builder().setShape(4, shape);
        db.builder().setPiece(38, std::vector<std::uint8_t>(32, 0x80));
        EncodedTrack track;
        track.segmentCount = 1;
        track.stream.segment(0x04, 0x11, piece, 0);
        db.builder().setTrack(0, track);
        ChipRamImage image = db.image();
        loadOriginalTrack(image, 0);
        const std::uint32_t records = (image.readLong(0x66102) - 0x7ABDA) / 14;
        EXPECT_EQ(records, piece == 37 ? 2u : 1u) << "piece " << int{piece};
    }
}

// A flagged point of a straight is dropped when its halved height lies within 80 of the mean
// of its neighbours' quarters: with flat neighbours, a height of 160 (80) is kept, 158 (79) not.
TEST(GeneratedStream, DropsAStraightPointWithin80OfItsNeighbours) {
    for (const std::uint8_t low : {std::uint8_t{0xA0}, std::uint8_t{0x9E}}) {
        test::MiniTrackDatabase db;
        db.builder().setPiece(8, {0x00, 0x00, 0x80, low, 0x00, 0x00, 0x00, 0x00});
        EncodedTrack track;
        track.segmentCount = 1;
        track.startLineSegment = 9;
        track.stream.segment(0x00, 0x11, 0x88, 0x08);
        db.builder().setTrack(0, track);
        ChipRamImage image = db.image();
        loadOriginalTrack(image, 0);
        const std::uint32_t records = (image.readLong(0x66102) - 0x7ABDA) / 14;
        EXPECT_EQ(records, low == 0xA0 ? 2u : 1u) << "height " << int{low};
    }
}

// A hundred curved segments of 31 flagged points each need 3,000 records: the records run
// past the top of Chip RAM, which the image refuses.
TEST(GeneratedStream, StopsAtTheTopOfChipRam) {
    test::MiniTrackDatabase db;
    fixtures::ShapeRecord shape;
    shape.link = 0x80;
    shape.length = 62;
    db.builder().setShape(5, shape);
    db.builder().setPiece(9, std::vector<std::uint8_t>(31, 0x80));
    EncodedTrack track;
    track.segmentCount = 100;
    track.stream.segment(0x25, 0x00, 9).repeat(15);
    for (int k = 0; k < 15; ++k) {
        track.stream.pieces(9);
    }
    for (int i = 16; i < 100; ++i) {
        track.stream.segment(0x25, static_cast<std::uint8_t>(i), 9);
    }
    db.builder().setTrack(0, track);
    ChipRamImage image = db.image();
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>([&] { loadOriginalTrack(image, 0); }),
              "Chip RAM access outside image")
        << "expected a refusal";
}

class DisplayPairs : public testing::Test {
protected:
    ChipRamImage loaded(std::uint32_t trackId, const std::vector<std::uint8_t>& pairs,
                        std::uint32_t pairsAt) {
        EncodedTrack track;
        track.segmentCount = 3;
        track.stream.segment(0x00, 0x11, 0, 0).segment(0x00, 0x21, 0, 0).segment(0x00, 0x31, 0, 0);
        db_.builder().setTrack(static_cast<std::uint8_t>(trackId), track);
        ChipRamImage image = db_.image();
        image.copyIn(pairsAt, pairs);
        decodeEncodedTrack(image, trackId);
        return image;
    }

    test::MiniTrackDatabase db_;
};

// A track has four pairs: a fifth is the next track's first and is not applied, even without a
// pair with bit 7 set among the four.
TEST_F(DisplayPairs, AreAtMostTheTracksOwnFour) {
    ChipRamImage image = loaded(6, {0, 1, 1, 2, 2, 3, 0, 4, 1, 9, 0x80}, 0x65E30 + 48);
    buildGeneratedTrackStream(image, 6);
    EXPECT_EQ(bytesAt(image, 0x65E70, 3), (std::vector<std::uint8_t>{4, 2, 3}));

    // The last track's four pairs end at the display bytes themselves: they are not read as
    // pairs.
    image = loaded(7, {0, 1, 1, 2, 2, 3, 0, 4}, 0x65E30 + 56);
    ASSERT_NO_THROW(buildGeneratedTrackStream(image, 7));
    EXPECT_EQ(bytesAt(image, 0x65E70, 3), (std::vector<std::uint8_t>{4, 2, 3}));
}

TEST_F(DisplayPairs, StopAtAPairWithBit7) {
    ChipRamImage image = loaded(3, {2, 50, 0x80, 0, 0, 60}, 0x65E30 + 24);
    buildGeneratedTrackStream(image, 3);
    EXPECT_EQ(bytesAt(image, 0x65E70, 3), (std::vector<std::uint8_t>{120, 120, 50}));
}

// A pair naming a segment the track does not have writes that segment's byte, as any pair does;
// no loaded segment reads it.
TEST_F(DisplayPairs, NamingASegmentNotLoadedWriteItsByteAndGoOn) {
    ChipRamImage image = loaded(2, {1, 5, 3, 6, 110, 7, 0, 8}, 0x65E30 + 16);
    ASSERT_NO_THROW(buildGeneratedTrackStream(image, 2));
    EXPECT_EQ(bytesAt(image, 0x65E70, 4), (std::vector<std::uint8_t>{8, 5, 120, 6}));
    EXPECT_EQ(image.readByte(0x65E70 + 110), 7);
}

TEST_F(DisplayPairs, NeedALoadedSegmentCountFirst) {
    ChipRamImage image = loaded(1, {0x80}, 0x65E38);
    image.writeByte(0x1CA1A, 101);
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                  [&] { buildGeneratedTrackStream(image, 1); }),
              "Track segment count must be in [1,100]")
        << "expected a refusal";
    EXPECT_EQ(image.readByte(0x65E70 + 100), 0) << "no display byte past the table";
}

// writeSegmentHeights on geometry of the mini database.
class SegmentHeights : public testing::Test {
protected:
    SegmentGeometry geometryOf(std::uint8_t pieceA, std::uint16_t baseA) {
        TrackTables tables;
        tables.segmentCount = 1;
        tables.pieceA[0] = pieceA;
        tables.baseHeightA[0] = baseA;
        tables.baseHeightB[0] = 7;
        tables.database = db_.builder().database();
        return loadSegmentGeometry(tables, 0);
    }

    test::MiniTrackDatabase db_;
    ChipRamImage image_ = db_.image();
};

TEST_F(SegmentHeights, WritesBothSidesAndFlagsASteepStep) {
    const SegmentGeometry g = geometryOf(6, 100);
    image_.writeByte(0x1CA1C, 5);  // not the start line
    for (std::uint32_t n = 0; n < 3; ++n) {
        image_.writeByte(0x1BDD0 + 4 * n, 0x80);
    }
    writeSegmentHeights(image_, g, 0);
    EXPECT_EQ(image_.readWord(0x1BE70), 100);
    EXPECT_EQ(image_.readWord(0x1BE74), 1124);
    EXPECT_EQ(image_.readWord(0x1BE78), 100);
    EXPECT_EQ(image_.readWord(0x1BE72), 7);     // piece B 0 is flat
    EXPECT_EQ(image_.readByte(0x1BDD0), 0x80);  // untouched: not flagged in the piece
    EXPECT_EQ(image_.readByte(0x1BDD4), 0x20);  // flagged, then 1,024 up from point 0
    EXPECT_EQ(image_.readByte(0x1BDD8), 0x20);  // the last point: 0, then 1,024 down
    EXPECT_EQ(image_.readWord(0x1BC26), 2);
    EXPECT_EQ(image_.readByte(0x1BB7A), 0);
}

TEST_F(SegmentHeights, SkipsTheStepTestAfterAHiddenHeightUnless1BB7FIsSet) {
    // Base height 0x8000: the previous point's word has its top bit set.
    for (const std::uint8_t test : {std::uint8_t{0}, std::uint8_t{1}}) {
        image_.writeByte(0x1BB7F, test);
        writeSegmentHeights(image_, geometryOf(6, 0x8000), 0);
        EXPECT_EQ(image_.readByte(0x1BDD4), test == 0 ? 0x00 : 0x20) << "0x1BB7F " << int{test};
    }
}

TEST_F(SegmentHeights, CountsTwoBytePoints) {
    writeSegmentHeights(image_, geometryOf(0x83, 0), 0);
    EXPECT_EQ(image_.readByte(0x1BB7A), 3);
    EXPECT_EQ(image_.readWord(0x1BE74), 0x0200);  // the flag bit is no part of the height
}

// The point flags lie four bytes apart and meet the side-A heights after 40 points: the flag
// of point 40 is the high byte of point 0's height. Piece 40 stands at 512 for points 0..39 and
// 1,536 at point 40; point 0's height 0x0200 then reads as point 40's flag, and the step of
// 1,024 to point 40 sets bit 5 in it, so point 0's height becomes 0x2200.
TEST_F(SegmentHeights, AFortyPointSegmentSharesItsLastFlagWithItsFirstHeight) {
    std::vector<std::uint8_t> profile(41, 0x02);
    profile[40] = 0x06;
    db_.builder().setPiece(40, profile);
    image_ = db_.image();
    image_.writeByte(0x1CA1C, 5);  // not the start line
    SegmentGeometry g = geometryOf(40, 0);
    g.pointCount = 40;
    g.lastPointOffset = 160;
    ASSERT_NO_THROW(writeSegmentHeights(image_, g, 0));
    EXPECT_EQ(image_.readWord(0x1BE70), 0x2200);
    EXPECT_EQ(image_.readWord(0x1BE70 + 4 * 39), 512);
    EXPECT_EQ(image_.readWord(0x1BE70 + 4 * 40), 1536);
    EXPECT_EQ(image_.readWord(0x1BC26), 40);
}

}  // namespace
}  // namespace tvn
