/*
 * Reads a segment's geometry out of the decoded tables and the raw track database.
 * loadSegmentGeometry checks the segment count and hands over to readSegmentGeometry, which checks
 * the index, follows the two piece words and the shape word, and derives the remaining fields from
 * the shape's bytes. Database reads go through the checked helpers, so an offset past the end
 * throws. Nothing is cached; each call decodes again.
 */
#include "race/track/segment_geometry.h"

#include <stdexcept>

namespace tvn {

namespace {

bool wordInside(std::span<const std::uint8_t> database, std::uint32_t offset) {
    // The order matters: the size is unsigned, so subtracting an offset beyond it would wrap to a
    // huge value and pass.
    return offset < database.size() && database.size() - offset >= 2;
}

}  // namespace

std::uint16_t databaseWordHighFirst(std::span<const std::uint8_t> database, std::uint32_t offset) {
    if (!wordInside(database, offset)) {
        throw std::out_of_range("Track geometry read outside supplied database");
    }
    return static_cast<std::uint16_t>((database[offset] << 8) | database[offset + 1]);
}

std::uint16_t databaseWordLowFirst(std::span<const std::uint8_t> database, std::uint32_t offset) {
    if (!wordInside(database, offset)) {
        throw std::out_of_range("Track progress geometry read outside database");
    }
    return static_cast<std::uint16_t>((database[offset + 1] << 8) | database[offset]);
}

std::uint8_t databaseByte(std::span<const std::uint8_t> database, std::uint32_t offset) {
    if (offset >= database.size()) {
        throw std::out_of_range("Track geometry read outside supplied database");
    }
    return database[offset];
}

std::uint16_t pieceHeightInDatabase(std::span<const std::uint8_t> database,
                                    std::uint32_t pieceOffset, std::uint32_t point,
                                    bool twoBytesPerPoint) {
    if (twoBytesPerPoint) {
        const std::uint16_t word = databaseWordHighFirst(database, pieceOffset + 2 * point);
        return static_cast<std::uint16_t>(word & 0x7FFF);
    }
    const std::uint8_t b = databaseByte(database, pieceOffset + point);
    // For 0x35 the low nibble gives 640 and bits 4 to 6 give 48, so the height is 1,376.
    return static_cast<std::uint16_t>((((b & 0x0F) << 7) | (b & 0x70)) * 2);
}

SegmentGeometry readSegmentGeometry(const TrackTables& tables, std::uint8_t segment) {
    if (segment >= tables.segmentCount) {
        throw std::out_of_range("Track segment outside loaded track");
    }
    const std::span<const std::uint8_t> db = tables.database;
    const std::uint8_t pieceA = tables.pieceA[segment];
    const std::uint8_t pieceB = tables.pieceB[segment];
    const std::uint8_t type = tables.segmentType[segment];

    SegmentGeometry g;
    // Masking the doubled number to 8 bits drops bit 7 of the piece, so pieces 0x05 and 0x85 share
    // the word at offset 42.
    g.pieceAWord = databaseWordHighFirst(db, ((2u * pieceA) & 0xFF) + 32);
    g.pieceBWord = databaseWordHighFirst(db, ((2u * pieceB) & 0xFF) + 32);
    g.curveType = type & 0x0F;
    g.shapeWord = databaseWordHighFirst(db, 2u * g.curveType);
    g.baseHeightA = tables.baseHeightA[segment];
    g.baseHeightB = tables.baseHeightB[segment];
    g.pieceAByte = pieceA;
    g.pieceBFlag = (pieceB & 0x80) != 0 ? 2 : 0;
    g.headingBits = type & 0xC0;
    g.reversedFlag = (type & 0x10) != 0 ? 0x80 : 0;

    const std::uint32_t shape = databaseOffsetOf(g.shapeWord);
    const auto shapeByte = [&](std::uint32_t k) { return databaseByte(db, shape + (k & 0xFF)); };
    // Byte 0 of the shape is itself an index: it tells where the length stands, and the fields
    // after the length are read relative to it.
    const std::uint8_t lengthAt = shapeByte(0);
    g.linkByte = shapeByte(1);
    g.length = shapeByte(lengthAt);
    g.doubleLength = static_cast<std::uint8_t>(2 * g.length);
    g.lengthMinus2 = static_cast<std::uint8_t>(g.length - 2);
    // For length 16 this is 28, four times the pointCount of 7. Lengths below 2 wrap pointCount to
    // 255.
    g.lastPointOffset = static_cast<std::uint8_t>(2 * g.length - 4);
    g.pointCount = static_cast<std::uint8_t>((g.length >> 1) - 1);
    g.endFlag = (shapeByte(lengthAt + 1u) & 1) != 0 ? 0x80 : 0;
    g.shapeByte22 = shapeByte(lengthAt + 2u);
    g.shapeByte23 = shapeByte(lengthAt + 3u);
    g.shapeByte24 = shapeByte(lengthAt + 6u);
    return g;
}

SegmentGeometry loadSegmentGeometry(const TrackTables& tables, std::uint8_t segment) {
    if (tables.segmentCount < 1 || tables.segmentCount > 100) {
        throw std::invalid_argument("Track segment count must be in [1,100]");
    }
    return readSegmentGeometry(tables, segment);
}

}  // namespace tvn
