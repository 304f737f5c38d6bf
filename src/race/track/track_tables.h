#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/chip_ram_image.h"

namespace tvn {

// The decoded track as the image holds it. All 100 entries of every per-segment table are
// copied whatever the segment count; every user of the record checks the count.
struct TrackTables {
    std::uint8_t segmentCount = 0;                 // b 0x1CA1A
    std::array<std::uint8_t, 100> pieceA{};        // b 0x1C4C0 + i; bit 7: two-byte heights
    std::array<std::uint8_t, 100> pieceB{};        // b 0x1C524 + i; bit 7 carried from before
    std::array<std::uint8_t, 100> segmentType{};   // b 0x1C5EC + i
    std::array<std::uint16_t, 100> baseHeightA{};  // w 0x1C650 + 2i
    std::array<std::uint16_t, 100> baseHeightB{};  // w 0x1C718 + 2i
    // The 65,792-byte track geometry database from 0x1EF82, byte for byte.
    std::vector<std::uint8_t> database;

    friend bool operator==(const TrackTables&, const TrackTables&) = default;
};

TrackTables readTrackTables(const ChipRamImage& image);

// The same record for the track loader, which reads it between its own writes. Every address
// is below 0x80000 and checked by the image.
TrackTables readTrackTablesFromImage(const ChipRamImage& image);

}  // namespace tvn
