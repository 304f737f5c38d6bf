#pragma once

#include <cstdint>
#include <span>

#include "race/track/track_tables.h"

namespace tvn {

// One segment's geometry, derived from the decoded track and the database. The piece and shape
// words are database pointers as read high byte first (the database stores them low byte
// first); `databaseOffsetOf` turns them into offsets.
struct SegmentGeometry {
    std::uint16_t pieceAWord = 0;
    std::uint16_t pieceBWord = 0;
    std::uint16_t shapeWord = 0;
    std::uint16_t baseHeightA = 0;
    std::uint16_t baseHeightB = 0;
    std::uint8_t pieceAByte = 0;       // bit 7: both pieces store two bytes per point
    std::uint8_t pieceBFlag = 0;       // 2 when piece B has bit 7 set
    std::uint8_t headingBits = 0;      // segment type & 0xC0
    std::uint8_t reversedFlag = 0;     // 0x80 when segment type bit 4 is set
    std::uint8_t curveType = 0;        // segment type & 0x0F
    std::uint8_t linkByte = 0;         // shape[1]: bit 7 curved, bit 6 diagonal, bits 1-0 shift
    std::uint8_t length = 0;           // L = shape[shape[0]]
    std::uint8_t doubleLength = 0;     // 2L
    std::uint8_t lengthMinus2 = 0;     // L - 2
    std::uint8_t lastPointOffset = 0;  // 2L - 4
    std::uint8_t pointCount = 0;       // (L >> 1) - 1
    std::uint8_t endFlag = 0;          // 0x80 when bit 0 of the byte after L is set
    std::uint8_t shapeByte22 = 0;      // lateral scale
    std::uint8_t shapeByte23 = 0;      // along scale
    std::uint8_t shapeByte24 = 0;

    friend bool operator==(const SegmentGeometry&, const SegmentGeometry&) = default;
};

// Database words at a byte offset, bounds-checked: the first fails with "Track geometry read
// outside supplied database", the second with "Track progress geometry read outside database"
// (both std::out_of_range).
std::uint16_t databaseWordHighFirst(std::span<const std::uint8_t> database, std::uint32_t offset);
std::uint16_t databaseWordLowFirst(std::span<const std::uint8_t> database, std::uint32_t offset);
// One byte, checked as databaseWordHighFirst.
std::uint8_t databaseByte(std::span<const std::uint8_t> database, std::uint32_t offset);

// The database offset a piece or shape word points to: its bytes swapped, plus 0x4F00, 16-bit.
constexpr std::uint16_t databaseOffsetOf(std::uint16_t highFirstWord) {
    const auto swapped = static_cast<std::uint16_t>((highFirstWord >> 8) | (highFirstWord << 8));
    return static_cast<std::uint16_t>(swapped + 0x4F00);
}

// Height of point n of a piece profile at a database offset: one byte per point
// (((b & 0x0F) << 7 | (b & 0x70)) x 2) or two ((hi & 0x7F) << 8 | lo). Bit 7 of the first byte
// is the point's flag, never part of the height.
std::uint16_t pieceHeightInDatabase(std::span<const std::uint8_t> database,
                                    std::uint32_t pieceOffset, std::uint32_t point,
                                    bool twoBytesPerPoint);

// Fails with "Track segment outside loaded track" (std::out_of_range) when segment >= count.
SegmentGeometry readSegmentGeometry(const TrackTables& tables, std::uint8_t segment);

// readSegmentGeometry after checking 1 <= segment count <= 100 (std::invalid_argument "Track
// segment count must be in [1,100]"). Every other routine goes through this one.
SegmentGeometry loadSegmentGeometry(const TrackTables& tables, std::uint8_t segment);

}  // namespace tvn
