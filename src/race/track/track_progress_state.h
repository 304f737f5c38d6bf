#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/track/segment_geometry.h"

namespace tvn {

// The progress state of a car: the head block of the near-track frame inputs, which begins the
// car records too. Fields in image order of the head block; each mirrors the address beside it.
struct TrackProgressState {
    SegmentGeometry geometry;           // the geometry copy of the examined segment
    std::uint32_t worldX = 0;           // l 0x1BCD8: 2^23 units per cell
    std::uint32_t worldY = 0;           // l 0x1BCDC
    std::uint32_t worldZ = 0;           // l 0x1BCE0
    std::uint32_t quadrantX = 0;        // l 0x1BCCC: position rotated into the heading quadrant
    std::uint32_t quadrantZ = 0;        // l 0x1BCD4
    std::uint16_t quadrantWord = 0;     // w 0x1BC30: (heading + 0x2000) & 0xC000
    std::uint16_t heightWord = 0;       // w 0x1BCD0: world y >> 11
    std::uint16_t eyeHeight = 0;        // w 0x1BBFA
    std::uint16_t quadrantHeading = 0;  // w 0x1BC2E
    std::uint16_t offsetX = 0;          // w 0x1BB22: segment cell corner relative to the car
    std::uint16_t offsetZ = 0;          // w 0x1BB26
    std::uint16_t relativeHeading = 0;  // w 0x1BBF2
    std::uint16_t segmentX = 0;         // w 0x1BBF6: car position in the segment's frame
    std::uint16_t segmentZ = 0;         // w 0x1BBF8
    std::uint16_t polarAngle = 0;       // w 0x1BC1C
    std::uint16_t radius = 0;           // w 0x1BC36
    std::uint16_t lateral = 0;          // w 0x1BC5E, signed: the road centre is 192
    std::uint16_t edgeOffset = 0;       // w 0x1BC5C, signed
    std::uint16_t along = 0;            // w 0x1BB10: 256 per point
    std::uint16_t roadDirection = 0;    // w 0x1BD5A
    std::uint16_t progress = 0;         // w 0x1BB0A
    std::uint16_t progressAhead = 0;    // w 0x1BB0E
    std::uint16_t aheadPointWord1 = 0;  // w 0x1BC26
    std::uint16_t aheadPointWord2 = 0;  // w 0x1BC28
    std::uint8_t xCell = 0;             // b 0x1BB04
    std::uint8_t zCell = 0;             // b 0x1BB06
    std::uint8_t xFraction = 0;         // b 0x1BB07
    std::uint8_t zFraction = 0;         // b 0x1BB09
    std::uint8_t fineX = 0;             // b 0x1BB2E
    std::uint8_t fineZ = 0;             // b 0x1BB32
    std::uint8_t cellDx = 0;            // b 0x65EC0
    std::uint8_t cellDz = 0;            // b 0x65EC2
    std::uint8_t clearWordHigh = 0;     // b 0x1BBD5: with the next byte the clear word
    std::uint8_t clearWordLow = 0;      // b 0x1BBD6
    std::uint8_t examinedSegment = 0;   // b 0x1BB85
    std::uint8_t carSegment = 0;        // b 0x1BB1C
    std::uint8_t lastRoadSegment = 0;   // b 0x1BB9B
    std::uint8_t quadrantByte = 0;      // b 0x1BB19
    std::uint8_t factorByte = 0;        // b 0x1BB1A, also a work byte
    std::uint8_t workByte = 0;          // b 0x1BB1B
    std::uint8_t aheadStep2 = 0;        // b 0x1BBE5: 2t + 2
    std::uint8_t aheadStep1 = 0;        // b 0x1BB60: 4t + 4
    std::uint8_t aheadPointByte1 = 0;   // b 0x1BB58
    std::uint8_t aheadHighByte = 0;     // b 0x1BB9F
    std::uint8_t aheadPointByte2 = 0;   // b 0x1BB9E
    std::uint8_t offTrack = 0;          // b 0x1BB9C: bit 7 falling, bit 6 held by other steps
    std::uint8_t edgeFlags = 0;         // b 0x1BBD1
    std::uint8_t fallSide = 0;          // b 0x1BBE1
    std::uint8_t fallTimer = 0;         // b 0x1BB41
    std::uint8_t fallByte = 0;          // b 0x1BB75
    std::array<std::uint16_t, 32> particleY{};  // w 0x1C3C0 + 2k

    friend bool operator==(const TrackProgressState&, const TrackProgressState&) = default;
};

// Reads the head block of the near-track frame inputs out of the image.
TrackProgressState readNearTrackFrameInputs(const ChipRamImage& image);

// Writes every field of the head block back to the address it was read from.
void writeTrackProgressState(ChipRamImage& image, const TrackProgressState& state);

}  // namespace tvn
