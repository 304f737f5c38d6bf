#include <stdexcept>

#include "common/image_map/track_addresses.h"
#include "common/wrap.h"
#include "race/track/original_track_loading.h"
#include "race/track/track_tables.h"

namespace tvn {

namespace {

namespace ta = track_address;

constexpr std::uint8_t kNoSegmentBit = 0x80;
constexpr std::uint16_t kCell = 2048;
constexpr int kFlatPoint = 80;           // height difference below which a point is dropped
constexpr std::uint8_t kKeptPiece = 37;  // the piece whose seventh point is always kept
constexpr std::uint32_t kKeptPointOffset = 24;

// Sets the display byte of every loaded segment to 120, then applies the track's own (segment,
// value) pairs until a segment byte with bit 7 set. A track has four pairs: a fifth would be the
// next track's first. A pair may name a segment the track does not have; its byte is written
// all the same (below 128 segments it stays well inside the image) and no segment reads it.
void setDisplayBytes(ChipRamImage& image, std::uint32_t trackId, std::uint8_t count) {
    for (std::uint32_t s = 0; s < count; ++s) {
        image.writeByte(ta::kDisplayBytes + s, ta::kDefaultDisplayByte);
    }
    const std::uint32_t first = ta::kDisplayPairs + ta::kDisplayPairBytesPerTrack * trackId;
    for (std::uint32_t pair = first; pair < first + ta::kDisplayPairBytesPerTrack; pair += 2) {
        const std::uint8_t segment = image.readByte(pair);
        if ((segment & kNoSegmentBit) != 0) {
            return;
        }
        image.writeByte(ta::kDisplayBytes + segment, image.readByte(pair + 1));
    }
}

// A little-endian word of the shape record at byte offset m, each byte offset wrapping at 256.
std::uint16_t shapeWord(const ChipRamImage& image, std::uint32_t shape, std::uint32_t m) {
    return static_cast<std::uint16_t>(image.readByte(shape + (m & 0xFF)) |
                                      (image.readByte(shape + ((m + 1) & 0xFF)) << 8));
}

bool keepsPoint(const ChipRamImage& image, const SegmentGeometry& g, std::uint32_t j) {
    const bool curved = (g.linkByte & 0x80) != 0;
    if (j >= g.lastPointOffset || curved || (j == kKeptPointOffset && g.pieceAByte == kKeptPiece)) {
        return true;
    }
    if (j + 4 == g.lastPointOffset &&
        (image.readByte(ta::kPointFlags + g.lastPointOffset) & 0x80) != 0) {
        return true;
    }
    // Dropped when its height lies within 80 of the mean of its neighbours (both halved).
    const std::uint16_t m = image.readWord(ta::kPointHeightsA + j) >> 1;
    const std::uint16_t o = wrap16(image.readWord(ta::kPointHeightsA + j + 4) +
                                   image.readWord(ta::kPointHeightsA + j - 4)) >>
                            2;
    const std::int32_t difference = asSigned16(wrap16(m - o));
    return (difference < 0 ? -difference : difference) >= kFlatPoint;
}

// The point's side in the cell, turned by the segment's heading.
void placePoint(std::uint8_t heading, std::uint16_t v, std::uint16_t t, std::uint16_t x0,
                std::uint16_t z0, std::uint16_t& x, std::uint16_t& z) {
    switch (heading) {
        case 0x00:
            x = wrap16(x0 + v);
            z = wrap16(z0 + t);
            break;
        case 0x40:
            x = wrap16(x0 + t);
            z = wrap16(z0 + kCell - v);
            break;
        case 0x80:
            x = wrap16(x0 + kCell - v);
            z = wrap16(z0 + kCell - t);
            break;
        default:
            x = wrap16(x0 + kCell - t);
            z = wrap16(z0 + v);
            break;
    }
}

std::uint32_t emitPoint(ChipRamImage& image, const SegmentGeometry& g, std::uint8_t segment,
                        std::uint32_t j, std::uint8_t flag, std::uint32_t shape, std::uint8_t c,
                        std::uint32_t w) {
    const bool curved = (g.linkByte & 0x80) != 0;
    auto header = static_cast<std::uint16_t>(((flag & 0x3F) << 8) | segment);
    if (!curved) {
        header = static_cast<std::uint16_t>(header | image.readWord(ta::kStreamLinkWord));
    }
    image.writeWord(w, header);
    const bool reversed = g.reversedFlag != 0;
    for (std::uint32_t k = 0; k < 2; ++k) {
        const std::uint32_t step = 2 * (j + 2 * k);
        const std::uint8_t m = reversed ? wrap8(c - step) : wrap8(c + step);
        const std::uint16_t v = shapeWord(image, shape, m);
        const std::uint16_t t = shapeWord(image, shape, m + 2u);
        std::uint16_t x = 0;
        std::uint16_t z = 0;
        placePoint(g.headingBits, v, t, image.readWord(ta::kStreamOriginX),
                   image.readWord(ta::kStreamOriginZ), x, z);
        image.writeWord(ta::kStreamLastX, x);
        image.writeWord(ta::kStreamLastZ, z);
        const std::uint32_t side = w + 2 + 6 * k;
        image.writeWord(side, x);
        image.writeWord(side + 2, z);
        image.writeWord(side + 4, image.readWord(ta::kPointHeightsA + j + 2 * k));
    }
    return w + ta::kStreamRecordBytes;
}

}  // namespace

void buildGeneratedTrackStream(ChipRamImage& image, std::uint32_t trackId) {
    requireOriginalTrackId(trackId);
    const TrackTables tables = readTrackTablesFromImage(image);
    const std::uint8_t count = tables.segmentCount;
    if (count < 1 || count > ta::kMaxSegments) {
        throw std::invalid_argument("Track segment count must be in [1,100]");
    }
    setDisplayBytes(image, trackId, count);
    image.writeLong(ta::kStreamEndPointer, ta::kStreamRecords);
    image.writeByte(ta::kStreamFirstOffset, 0);
    std::uint32_t w = ta::kStreamRecords;

    for (std::uint8_t s = 0; s < count; ++s) {
        image.writeByte(ta::kStreamSegment, s);
        image.writeLong(ta::kStreamSegmentPointers + 4 * s, w);
        image.writeWord(ta::kStreamLinkWord, 0);
        const SegmentGeometry next =
            loadSegmentGeometry(tables, static_cast<std::uint8_t>((s + 1) % count));
        if ((next.linkByte & 0x80) != 0) {
            image.writeByte(ta::kStreamLinkWord,
                            (next.reversedFlag != 0) != (next.endFlag != 0) ? 128 : 64);
        }
        const SegmentGeometry g = loadSegmentGeometry(tables, s);
        storeSegmentGeometry(image, g);
        image.writeByte(ta::kStreamSectionQuadrant, wrap8(-std::int32_t{g.headingBits}));
        writeSegmentHeights(image, g, s);
        const std::uint32_t shape = ta::kDatabase + databaseOffsetOf(g.shapeWord);
        const std::uint32_t start = g.reversedFlag != 0 ? (g.length & 0x3F) * 4u + 3 : 7;
        const std::uint8_t c = wrap8(image.readByte(shape) + start);
        image.writeByte(ta::kStreamShapeStart, c);

        for (std::uint32_t j = 0; j < g.doubleLength; j += 4) {
            const std::uint32_t flagAddress = ta::kPointFlags + j;
            const std::uint8_t flag = image.readByte(flagAddress);
            if ((flag & 0x80) != 0) {
                continue;
            }
            image.writeByte(flagAddress, 0x80);
            if (j < 4 || !keepsPoint(image, g, j)) {
                continue;
            }
            w = emitPoint(image, g, s, j, flag, shape, c, w);
        }
        image.writeLong(ta::kStreamEndPointer, w);
    }
}

void rebuildTrackPoints(ChipRamImage& image) {
    buildGeneratedTrackStream(image, image.readByte(track_address::kTrackId));
}

}  // namespace tvn
