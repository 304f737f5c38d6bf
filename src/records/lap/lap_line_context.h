#pragma once

#include <cstdint>

namespace tvn::runtime {

// The track grid's cells are 2^23 position units wide.
inline constexpr std::int64_t kGridCellUnits = std::int64_t{1} << 23;

// Where the start/finish line lies on the track grid: the boundary between the cell of the
// segment before the start segment and the cell of the start segment.
struct LapLineContext {
    std::uint32_t crossingAxis = 0;     // 0 (x) or 2 (z): the coordinate that passes the line
    std::uint32_t otherAxis = 0;        // 2 - crossingAxis
    std::uint32_t startSegment = 0;     // the segment that begins at the line
    std::uint32_t previousSegment = 0;  // the segment that ends at it
    std::uint32_t segmentCount = 0;     // 2..100
    std::int32_t direction = 0;         // +1 or -1: the sign of forward travel over the line
    std::int64_t lineCoordinate = 0;    // a cell boundary on the crossing axis, 0..2^27
    std::uint64_t cellBase = 0;  // the line's cell's lower edge on the other axis, 0..0x7800000
    bool usable = false;

    friend bool operator==(const LapLineContext&, const LapLineContext&) = default;
};

}  // namespace tvn::runtime
