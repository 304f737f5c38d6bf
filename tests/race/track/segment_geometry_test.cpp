/*
 * Checks how a segment's table bytes and the track database combine into a SegmentGeometry. The
 * first cases cover the low-level steps: bounded byte and word reads, the conversion of stored
 * pointers into offsets, and the two height encodings. The later ones build a small database,
 * point one segment at a shape and two pieces in it, and compare the derived fields, including the
 * 8-bit wraps and the errors for bad segments, counts and truncated data.
 */
#include "race/track/segment_geometry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "fixtures/thrown_message.h"
#include "fixtures/track_database_builder.h"

namespace tvn {
namespace {

using fixtures::ShapeRecord;
using fixtures::TrackDatabaseBuilder;

// Reads a two-byte pointer entry high byte first, straight from the builder's bytes, so the
// expected value does not depend on the readers being tested. The result is still in stored form;
// databaseOffsetOf turns it into an offset.
std::uint16_t storedPointer(const TrackDatabaseBuilder& db, std::uint32_t entry) {
    return static_cast<std::uint16_t>(db.database()[entry] << 8 | db.database()[entry + 1]);
}

TEST(DatabaseWords, ReadTheTwoByteOrdersInsideTheDatabaseOnly) {
    const std::vector<std::uint8_t> db = {0x12, 0x34, 0x56};
    EXPECT_EQ(databaseWordHighFirst(db, 0), 0x1234);
    EXPECT_EQ(databaseWordHighFirst(db, 1), 0x3456);
    EXPECT_EQ(databaseWordLowFirst(db, 0), 0x3412);
    EXPECT_EQ(databaseByte(db, 2), 0x56);
    // Offset 2 still has one byte left but not the two a word needs. At 0xFFFFFFFF, adding 1 in 32
    // bits wraps to 0, so a bounds check on offset + 1 alone would let it through.
    for (const std::uint32_t offset : {2u, 3u, 0xFFFFFFFFu}) {
        EXPECT_EQ(
            fixtures::thrownMessage<std::out_of_range>([&] { databaseWordHighFirst(db, offset); }),
            "Track geometry read outside supplied database")
            << "high first at " << offset;
        EXPECT_EQ(
            fixtures::thrownMessage<std::out_of_range>([&] { databaseWordLowFirst(db, offset); }),
            "Track progress geometry read outside database")
            << "low first at " << offset;
    }
    EXPECT_THROW(databaseByte(db, 3), std::out_of_range);
}

TEST(DatabaseWords, TurnAStoredPointerIntoAnOffsetWithTheBiasAndTheWrap) {
    EXPECT_EQ(databaseOffsetOf(0x5061), 0xB050);  // 0x6150 + 0x4F00
    EXPECT_EQ(databaseOffsetOf(0x00B1), 0x0000);  // 0xB100 + 0x4F00 wraps to 0
    EXPECT_EQ(databaseOffsetOf(0x50B1), 0x0050);
    EXPECT_EQ(databaseOffsetOf(0x0000), 0x4F00);
}

// The point is an index, not a byte offset: with two bytes per point, point 1 starts at byte 2.
struct HeightCase {
    std::vector<std::uint8_t> bytes;
    std::uint32_t point;
    bool twoBytes;
    std::uint16_t height;
};

class PieceHeight : public testing::TestWithParam<HeightCase> {};

// One byte: ((b & 0x0F) << 7 | (b & 0x70)) x 2; two bytes: (hi & 0x7F) << 8 | lo. Bit 7 of the
// first byte is a flag.
TEST_P(PieceHeight, DecodesBothEncodingsWithoutThePointFlag) {
    const HeightCase& c = GetParam();
    EXPECT_EQ(pieceHeightInDatabase(c.bytes, 0, c.point, c.twoBytes), c.height);
}

// For 0xFF in one byte, 0x0F << 7 is 0x780, joined with 0x70 gives 0x7F0, and doubled gives 4,064,
// the largest height this encoding can hold. The cases with bit 7 set show that the flag does not
// leak into the height.
INSTANTIATE_TEST_SUITE_P(
    Points, PieceHeight,
    testing::Values(HeightCase{{0x01}, 0, false, 256}, HeightCase{{0x40}, 0, false, 128},
                    HeightCase{{0x0F}, 0, false, 3840}, HeightCase{{0x70}, 0, false, 224},
                    HeightCase{{0xFF}, 0, false, 4064}, HeightCase{{0x00, 0x8F}, 1, false, 3840},
                    HeightCase{{0x00, 0x00, 0x81, 0x23}, 1, true, 0x0123},
                    HeightCase{{0xFF, 0xFF}, 0, true, 0x7FFF}));

class SegmentGeometryRead : public testing::Test {
protected:
    SegmentGeometryRead() : db_(0x150, 0x1000) {
        ShapeRecord shape;
        shape.link = 0xC2;
        shape.length = 21;
        shape.endFlag = true;
        shape.lateralScale = 0x55;
        shape.alongScale = 0x66;
        shape.byte24 = 0x77;
        shapeOffset_ = db_.setShape(5, shape);
        // The pieces are stored under 1 and 0x43 although the tables below name 0x81 and 0xC3:
        // doubling a piece byte modulo 256 drops its top bit, so both numbers lead to the same
        // pointer entry.
        db_.setPiece(1, {0});
        db_.setPiece(0x43, {0});
        tables_.segmentCount = 3;
        tables_.pieceA[2] = 0x81;
        tables_.pieceB[2] = 0xC3;
        tables_.segmentType[2] = 0xD5;
        tables_.baseHeightA[2] = 0x1234;
        tables_.baseHeightB[2] = 0x5678;
        tables_.database = db_.database();
    }

    TrackDatabaseBuilder db_;
    std::uint32_t shapeOffset_ = 0;
    TrackTables tables_;
};

TEST_F(SegmentGeometryRead, DerivesEveryFieldFromTheTablesAndTheShape) {
    const SegmentGeometry g = loadSegmentGeometry(tables_, 2);
    // Piece A 0x81: entry (2 x 0x81) mod 256 + 32 = 34; piece B 0xC3: 134 + 32 = 166.
    EXPECT_EQ(g.pieceAWord, storedPointer(db_, 34));
    EXPECT_EQ(g.pieceBWord, storedPointer(db_, 166));
    // Shape pointers start at entry 0, two bytes each, so curve type 5 is at 10; piece pointers
    // start at 32.
    EXPECT_EQ(g.shapeWord, storedPointer(db_, 10));
    EXPECT_EQ(databaseOffsetOf(g.shapeWord), shapeOffset_);
    EXPECT_EQ(g.baseHeightA, 0x1234);
    EXPECT_EQ(g.baseHeightB, 0x5678);
    EXPECT_EQ(g.pieceAByte, 0x81);
    EXPECT_EQ(g.pieceBFlag, 2);
    // The type byte 0xD5 packs three values: the top two bits 0xC0 are the heading, bit 4 (0x10)
    // comes out as the reversed flag 0x80, and the low four bits give curve type 5.
    EXPECT_EQ(g.headingBits, 0xC0);
    EXPECT_EQ(g.reversedFlag, 0x80);
    EXPECT_EQ(g.curveType, 5);
    EXPECT_EQ(g.linkByte, 0xC2);
    EXPECT_EQ(g.length, 21);
    EXPECT_EQ(g.doubleLength, 42);
    EXPECT_EQ(g.lengthMinus2, 19);
    EXPECT_EQ(g.lastPointOffset, 38);
    EXPECT_EQ(g.pointCount, 9);
    EXPECT_EQ(g.endFlag, 0x80);
    EXPECT_EQ(g.shapeByte22, 0x55);
    EXPECT_EQ(g.shapeByte23, 0x66);
    EXPECT_EQ(g.shapeByte24, 0x77);
}

struct LengthCase {
    std::uint8_t length;
    std::uint8_t doubleLength;
    std::uint8_t lengthMinus2;
    std::uint8_t lastPointOffset;
    std::uint8_t pointCount;
};

class SegmentLength : public testing::TestWithParam<LengthCase> {};

TEST_P(SegmentLength, DerivesItsByteFieldsWithEightBitWrap) {
    const LengthCase& c = GetParam();
    TrackDatabaseBuilder db(0x150, 0x1000);
    ShapeRecord shape;
    shape.length = c.length;
    db.setShape(0, shape);
    db.setPiece(0, {0});
    TrackTables tables;
    tables.segmentCount = 1;
    tables.database = db.database();
    const SegmentGeometry g = loadSegmentGeometry(tables, 0);
    EXPECT_EQ(g.doubleLength, c.doubleLength);
    EXPECT_EQ(g.lengthMinus2, c.lengthMinus2);
    EXPECT_EQ(g.lastPointOffset, c.lastPointOffset);
    EXPECT_EQ(g.pointCount, c.pointCount);
}

// The point count is length / 2 - 1, halved before the subtraction: length 0 gives 255, whereas
// halving the wrapped 254 would give 127. The last point offset is 2 x length - 4 modulo 256, so
// 130 gives 256, which wraps to 0.
INSTANTIATE_TEST_SUITE_P(Lengths, SegmentLength,
                         testing::Values(LengthCase{0, 0, 254, 252, 255},
                                         LengthCase{1, 2, 255, 254, 255}, LengthCase{2, 4, 0, 0, 0},
                                         LengthCase{21, 42, 19, 38, 9},
                                         LengthCase{130, 4, 128, 0, 64},
                                         LengthCase{255, 254, 253, 250, 126}));

TEST(SegmentGeometryShape, ReadsTheBytesAfterTheLengthWithAWrapAt256) {
    // shape[0] = 254: the length at 254, the end flag at 255, then bytes 22, 23 and 24 at
    // (254 + 2, + 3, + 6) mod 256 = 0, 1 and 4.
    TrackDatabaseBuilder db(0x150, 0x1000);
    // A full 256 bytes, so that an index wrapped to 8 bits still lands inside the record.
    std::vector<std::uint8_t> record(256, 0);
    record[0] = 254;
    record[1] = 0x12;
    record[4] = 0x99;
    record[254] = 21;
    record[255] = 0x03;  // only bit 0 counts
    db.setPointer(0, db.addContent(record));
    db.setPiece(0, {0});
    TrackTables tables;
    tables.segmentCount = 1;
    tables.database = db.database();
    const SegmentGeometry g = loadSegmentGeometry(tables, 0);
    EXPECT_EQ(g.length, 21);
    EXPECT_EQ(g.endFlag, 0x80);
    // Byte 22 wraps round to index 0, so it reads back the 254 that says where the length is.
    EXPECT_EQ(g.shapeByte22, 254);
    EXPECT_EQ(g.shapeByte23, 0x12);
    EXPECT_EQ(g.shapeByte24, 0x99);
}

TEST_F(SegmentGeometryRead, RefusesSegmentsOutsideTheLoadedTrack) {
    // With three segments loaded, 3 is the first index past the end.
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>([&] { readSegmentGeometry(tables_, 3); }),
              "Track segment outside loaded track")
        << "expected a refusal";
    // The counts just outside both limits. With a count of 0, segment 0 is out of range as well,
    // so the expected invalid_argument also requires the count to be checked before the index.
    for (const std::uint8_t count : {std::uint8_t{0}, std::uint8_t{101}}) {
        tables_.segmentCount = count;
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { loadSegmentGeometry(tables_, 0); }),
                  "Track segment count must be in [1,100]")
            << "expected a refusal of " << int{count};
    }
}

TEST_F(SegmentGeometryRead, RefusesAShapeReachingPastTheDatabase) {
    // A database cut short just after the shape's first bytes.
    tables_.database.resize(shapeOffset_ + 12);
    // The pointer entries lie before the cut and stay readable, so the refusal comes from reading
    // the shape itself, with the same message as databaseWordHighFirst.
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>([&] { loadSegmentGeometry(tables_, 2); }),
              "Track geometry read outside supplied database")
        << "expected a refusal";
}

}  // namespace
}  // namespace tvn
