/*
 * Works out the heights and flags of a segment's points from the piece profiles stored in the
 * image and writes them to the point work tables. writeSegmentHeights goes through the points in
 * order, adds each side's base height and compares neighbouring side-A heights where the flag
 * allows it. pieceHeight decodes the same profile format as pieceHeightInDatabase, but reads
 * through the image. The geometry passed in must belong to the segment being written.
 */
#include <stdexcept>

#include "common/image_fields.h"
#include "common/image_map/track_addresses.h"
#include "common/wrap.h"
#include "race/track/original_track_loading.h"
#include "race/track/shared_record_blocks.h"

namespace tvn {

namespace {

namespace ta = track_address;

std::uint32_t pieceAddress(const SegmentGeometry& g, TrackSide side) {
    return ta::kDatabase + databaseOffsetOf(side == TrackSide::A ? g.pieceAWord : g.pieceBWord);
}

bool twoBytesPerPoint(const SegmentGeometry& g) {
    return (g.pieceAByte & 0x80) != 0;
}

std::uint8_t firstPointByte(const ChipRamImage& image, const SegmentGeometry& g,
                            std::uint32_t point) {
    return image.readByte(pieceAddress(g, TrackSide::A) +
                          (twoBytesPerPoint(g) ? 2 * point : point));
}

std::uint32_t flagAddress(std::uint32_t point) {
    return ta::kPointFlags + 4 * point;
}

}  // namespace

void requireOriginalTrackId(std::uint32_t trackId) {
    if (trackId > 7) {
        throw std::out_of_range("Original track ID must be0..7");
    }
}

std::uint16_t pieceHeight(const ChipRamImage& image, const SegmentGeometry& geometry,
                          TrackSide side, std::uint32_t point) {
    const std::uint32_t piece = pieceAddress(geometry, side);
    if (twoBytesPerPoint(geometry)) {
        return static_cast<std::uint16_t>(image.readWord(piece + 2 * point) & 0x7FFF);
    }
    const std::uint8_t b = image.readByte(piece + point);
    return static_cast<std::uint16_t>((((b & 0x0F) << 7) | (b & 0x70)) * 2);
}

void storeSegmentGeometry(ChipRamImage& image, const SegmentGeometry& geometry) {
    image_fields::writeFields<SegmentGeometry>(image, record_blocks::kGeometryCopy, geometry);
}

void writeSegmentHeights(ChipRamImage& image, const SegmentGeometry& g, std::uint8_t segment) {
    // The flag bytes lie four apart and run into the side-A heights after 40 points: a longer
    // segment's later flags share bytes with its first heights, written in the order below.
    image.writeWord(ta::kPointCountWord, g.pointCount);
    // For an even length lastPointOffset equals 4 * pointCount, so this is the flag byte of the
    // final point in the loop.
    const std::uint32_t last = ta::kPointFlags + g.lastPointOffset;
    image.writeByte(last, segment == image.readByte(ta::kStartLineSegment) ? 1 : 0);

    for (std::uint32_t n = 0; n <= g.pointCount; ++n) {
        // Bit 7 in the profile clears the point's flag; without it the byte keeps what an earlier
        // write left there.
        if ((firstPointByte(image, g, n) & 0x80) != 0) {
            image.writeByte(flagAddress(n), 0);
        }
        const std::uint16_t heightA =
            wrap16(pieceHeight(image, g, TrackSide::A, n) + g.baseHeightA);
        image.writeWord(ta::kPointHeightsA + 4 * n, heightA);
        const std::uint8_t flag = image.readByte(flagAddress(n));
        if ((flag & 0x80) == 0 && n > 0) {
            std::uint16_t previous = image.readWord(ta::kPointHeightsA + 4 * (n - 1));
            bool test = true;
            // A stored height with bit 15 set is worked out afresh from the profile, and the step
            // then counts only if the kPreviousHeightTest byte is non-zero.
            if ((previous & 0x8000) != 0) {
                test = image.readByte(ta::kPreviousHeightTest) != 0;
                previous = wrap16(pieceHeight(image, g, TrackSide::A, n - 1) + g.baseHeightA);
            }
            // The difference is taken as signed 16-bit and its sign is dropped: 1,000 to 1,640
            // sets 0x20, 1,000 to 1,639 does not.
            const std::int32_t step = asSigned16(wrap16(heightA - previous));
            if (test && (step < 0 ? -step : step) >= 640) {
                image.writeByte(flagAddress(n), static_cast<std::uint8_t>(flag | 0x20));
            }
        }
        image.writeWord(ta::kPointHeightsB + 4 * n,
                        wrap16(pieceHeight(image, g, TrackSide::B, n) + g.baseHeightB));
    }

    image.writeByte(ta::kTwoBytePointCount,
                    twoBytesPerPoint(g) ? static_cast<std::uint8_t>(g.pointCount + 1) : 0);
    // The loop clears the flag of a final point whose profile bit 7 is set, so 0x80 has to be
    // written afterwards.
    if ((firstPointByte(image, g, g.pointCount) & 0x80) != 0) {
        image.writeByte(last, 0x80);
    }
}

}  // namespace tvn
