#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/chip_ram_image.h"

// The loaded track's generated cross-sections as the image holds them, kept apart from the
// mesh built from them so that the race side (the ghost's bridge record) can read the sections
// without the renderer.
namespace tvn {

// One generated cross-section of the road. In the image a section is 14 bytes: the flag byte,
// the segment byte, then x0, z0, y0, x1, z1, y1 big-endian; the capture swaps the first two.
struct TrackCrossSection {
    std::uint8_t segment = 0;
    // Bit 0: a cross line; 0x20: road face in colour 0; bits 6 and 7: the far-track side rules.
    std::uint8_t sectionFlags = 0;
    std::int16_t x0 = 0, z0 = 0, y0 = 0;  // first road edge, inside the segment's cell
    std::int16_t x1 = 0, z1 = 0, y1 = 0;  // second road edge

    friend bool operator==(const TrackCrossSection&, const TrackCrossSection&) = default;
};

struct TrackMeshSource {
    std::uint8_t segmentCount = 0;                 // b 0x1CA1A, 1..100
    std::array<std::uint8_t, 100> segmentCells{};  // b 0x1C588 + i: row << 4 | column
    std::vector<TrackCrossSection> sections;       // stream order
    std::array<std::uint8_t, 100> farLimits{};     // b 0x65E70 + i at race start
};

// The generated cross-sections of the loaded track as the image holds them from 0x7ABDA up to the
// end pointer (long 0x66102), with the segment count and cells; the far limits stay zero for the
// caller to fill. Each failure is std::invalid_argument: "Original generated track stream has
// invalid bounds" (the end not past the first record, beyond the image or off a record),
// "Mesh capture has no loaded track" (a count outside 1..100 as a signed byte), "Original mesh
// section references an unloaded segment", "Original track pointer table does not select its
// segment" (a segment's pointer interval outside the stream, off a record or segment 0 not at its
// start) and "Track cache interval has another segment's geometry".
TrackMeshSource captureTrackMeshSource(const ChipRamImage& image);

}  // namespace tvn
