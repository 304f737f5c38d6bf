/*
 * Works out where the start/finish line lies from the segment geometry and grid cells of the start
 * segment and the one before it. One result object passes through a chain of early returns: bad
 * counts or failing geometry return it untouched, later refusals keep the segment numbers, and
 * only the last step marks it usable.
 */
#include "live/lap_line_context_reader.h"

#include <stdexcept>

#include "race/track/segment_geometry.h"

namespace tvn {

namespace {

bool plainStraight(const SegmentGeometry& g) {
    return g.curveType == 0 && g.reversedFlag == 0 && g.linkByte == 0 && g.pointCount == 8;
}

}  // namespace

runtime::LapLineContext readLapLineContext(const TrackProgressData& track,
                                           std::uint8_t startSegment) {
    runtime::LapLineContext line;
    const std::uint32_t count = track.tables.segmentCount;
    if (count < 2 || count > 100 || startSegment >= count) {
        return line;
    }
    // Adding count first keeps the unsigned subtraction from wrapping: with 40 segments, segment 0
    // gives 39.
    const std::uint32_t previous = (startSegment + count - 1) % count;
    SegmentGeometry start;
    SegmentGeometry before;
    try {
        start = loadSegmentGeometry(track.tables, startSegment);
        before = loadSegmentGeometry(track.tables, static_cast<std::uint8_t>(previous));
    } catch (const std::out_of_range&) {
        return line;
    } catch (const std::invalid_argument&) {
        return line;
    }
    line.startSegment = startSegment;
    line.previousSegment = previous;
    line.segmentCount = count;
    if (!plainStraight(start) || !plainStraight(before) ||
        start.headingBits != before.headingBits) {
        return line;
    }
    const std::uint8_t heading = start.headingBits;
    // Bit 6 of the heading: travel along x (else along z); bit 7: towards smaller coordinates.
    line.crossingAxis = (heading & 0x40) == 0 ? 2 : 0;
    line.otherAxis = 2 - line.crossingAxis;
    line.direction = (heading & 0x80) == 0 ? 1 : -1;
    // A cell byte holds the z cell (row) in its high nibble and the x cell in its low nibble.
    const std::uint8_t here = track.segmentCell[startSegment];
    const std::uint8_t there = track.segmentCell[previous];
    const auto onAxis = [](std::uint8_t cell, std::uint32_t axis) {
        return static_cast<std::int32_t>(axis == 2 ? cell >> 4 : cell & 0x0F);
    };
    // For heading 0xC0, along x towards smaller values, start cell 0x34 needs 0x35 before it: x
    // differs by -1 and z is equal.
    const bool neighbours =
        onAxis(here, line.crossingAxis) - onAxis(there, line.crossingAxis) == line.direction &&
        onAxis(here, line.otherAxis) == onAxis(there, line.otherAxis);
    if (!neighbours) {
        return line;
    }
    // The line is the edge where the start cell is entered. From x cell 4 that is 4 cell widths
    // for direction 1, but the far edge, 5 widths, for -1.
    line.lineCoordinate = (onAxis(here, line.crossingAxis) + (line.direction == -1 ? 1 : 0)) *
                          runtime::kGridCellUnits;
    line.cellBase =
        static_cast<std::uint64_t>(onAxis(here, line.otherAxis)) * runtime::kGridCellUnits;
    line.usable = true;
    return line;
}

}  // namespace tvn
