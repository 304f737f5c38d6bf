/*
 * Copies the generated road sections out of the image into a plain structure and refuses data that
 * does not fit together. The stream's bounds and the segment count are checked first, then the
 * records are read, and last the per-segment pointers are compared with the segment numbers found
 * in the records. A failure throws, so the caller never gets a partly filled result.
 */
#include "race/track/track_mesh_source.h"

#include <stdexcept>

#include "common/image_map/track_addresses.h"
#include "common/wrap.h"

namespace tvn {

namespace {

using namespace track_address;

constexpr std::uint32_t kImageEnd = 0x80000;

// Meaningful for addresses at or past the first record, since the subtraction is unsigned; the
// callers test that bound first.
bool onRecord(std::uint32_t address) {
    return (address - kStreamRecords) % kStreamRecordBytes == 0;
}

}  // namespace

TrackMeshSource captureTrackMeshSource(const ChipRamImage& image) {
    const std::uint32_t end = image.readLong(kStreamEndPointer);
    if (end <= kStreamRecords || end > kImageEnd || !onRecord(end)) {
        throw std::invalid_argument("Original generated track stream has invalid bounds");
    }
    // Read as a signed byte, so 200 becomes -56 and is rejected as too small.
    const std::int8_t count = asSigned8(image.readByte(kSegmentCount));
    if (count < 1 || count > static_cast<std::int8_t>(kMaxSegments)) {
        throw std::invalid_argument("Mesh capture has no loaded track");
    }
    TrackMeshSource source;
    source.segmentCount = static_cast<std::uint8_t>(count);
    // Copies the whole cell table, including entries past the segment count.
    for (std::uint32_t i = 0; i < kMaxSegments; ++i) {
        source.segmentCells[i] = image.readByte(kSegmentCell + i);
    }
    source.sections.reserve((end - kStreamRecords) / kStreamRecordBytes);
    for (std::uint32_t at = kStreamRecords; at < end; at += kStreamRecordBytes) {
        TrackCrossSection section;
        section.sectionFlags = image.readByte(at);
        section.segment = image.readByte(at + 1);
        if (section.segment >= source.segmentCount) {
            throw std::invalid_argument("Original mesh section references an unloaded segment");
        }
        // The image stores x, z, y, so the height comes last in each group of three.
        section.x0 = asSigned16(image.readWord(at + 2));
        section.z0 = asSigned16(image.readWord(at + 4));
        section.y0 = asSigned16(image.readWord(at + 6));
        section.x1 = asSigned16(image.readWord(at + 8));
        section.z1 = asSigned16(image.readWord(at + 10));
        section.y1 = asSigned16(image.readWord(at + 12));
        source.sections.push_back(section);
    }
    // The original's per-segment pointers must each select exactly that segment's sections.
    for (std::uint32_t i = 0; i < source.segmentCount; ++i) {
        const std::uint32_t start = image.readLong(kStreamSegmentPointers + 4 * i);
        // A segment ends where the next one starts, and the last ends at the stream's end. With
        // segment 0 fixed to the first record, the intervals cover the stream without gaps. An
        // empty interval passes.
        const std::uint32_t stop = i + 1 < source.segmentCount
                                       ? image.readLong(kStreamSegmentPointers + 4 * (i + 1))
                                       : end;
        if (start < kStreamRecords || stop > end || stop < start || !onRecord(start) ||
            !onRecord(stop) || (i == 0 && start != kStreamRecords)) {
            throw std::invalid_argument("Original track pointer table does not select its segment");
        }
        for (std::uint32_t at = start; at < stop; at += kStreamRecordBytes) {
            // Turns an address into a section index: 28 bytes past the first record is section 2.
            if (source.sections[(at - kStreamRecords) / kStreamRecordBytes].segment != i) {
                throw std::invalid_argument("Track cache interval has another segment's geometry");
            }
        }
    }
    return source;
}

}  // namespace tvn
