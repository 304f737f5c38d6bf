/*
 * Works out where a car is on the track in one step: position to grid cell, cell to segment, then
 * the place along that segment and a point slightly ahead. All results go into the caller's
 * TrackProgressState, which also carries values from one step to the next. The quadrant frame has
 * to be set up before the segment is located, and the location found before progress is computed,
 * because each stage reads what the one before it stored. When no segment is found, the step falls
 * back on look-ahead values saved by the last successful one.
 */
#include "race/track/track_progress.h"

#include <stdexcept>

#include "common/image_map/car_addresses.h"
#include "common/wrap.h"
#include "race/track/segment_location.h"

namespace tvn {

namespace {

// 16 cells of 2^23 units on a side, the same cell size the shifts by 23 rely on.
constexpr std::uint32_t kWorldSize = 1u << 27;
constexpr std::uint8_t kNoSegment = 255;
constexpr std::uint8_t kOffTrackLost = 0xC0;

// Rotates the car's world position into the frame of its heading quadrant.
void rotateIntoQuadrant(std::uint16_t q, TrackProgressState& state) {
    const std::uint32_t x = state.worldX;
    const std::uint32_t z = state.worldZ;
    switch (q) {
        case 0x0000:
            state.quadrantX = x;
            state.quadrantZ = z;
            break;
        case 0x4000:
            state.quadrantX = kWorldSize - z;
            state.quadrantZ = x;
            break;
        case 0x8000:
            state.quadrantX = kWorldSize - x;
            state.quadrantZ = kWorldSize - z;
            break;
        // The caller masks q with 0xC000, so the remaining case is 0xC000.
        default:
            state.quadrantX = z;
            state.quadrantZ = kWorldSize - x;
            break;
    }
}

std::uint16_t eyeHeightOf(const TrackProgressCarWords& car, std::uint16_t heightWord) {
    const std::uint16_t s = car.cameraHeight;
    // The two formulas meet at 1280, where both give 3200, so the eye height has no jump there.
    std::uint16_t e = asSigned16(s) < 1280 ? wrap16(s + 1920) : wrap16(2 * s + 640);
    const std::int32_t pitch = asSigned16(car.pitch);
    if (pitch < 0) {
        // Adding 1 before the shift rounds up: a pitch of -5 adds 3.
        e = wrap16(e + ((-pitch + 1) >> 1));  // ceil(-pitch / 2)
    }
    return wrap16((asSigned16(e) >> 4) + heightWord);
}

// The in-cell offset u of a quadrant coordinate, negated: its low byte and its high byte.
void negatedCellOffset(std::uint32_t quadrantCoordinate, std::uint16_t& offset,
                       std::uint8_t& fine) {
    // Bits 12 to 22 of the coordinate, an offset of 0 to 2047 inside the cell. For 0x123 the
    // negated word is 0xFEDD: 0xDD replaces the low byte of offset, whose high byte is kept, and
    // fine becomes 0xFE.
    const std::uint32_t u = (quadrantCoordinate >> 12) & 0x7FF;
    const std::uint16_t negated = wrap16(-std::int64_t{u});
    offset = static_cast<std::uint16_t>((offset & 0xFF00) | (negated & 0xFF));
    fine = static_cast<std::uint8_t>(negated >> 8);
}

// The empty cell's one neighbour, chosen by the diagonals through the cell; 256 for none.
std::uint32_t neighbourCell(std::uint32_t row, std::uint32_t column, std::uint8_t xFraction,
                            std::uint8_t zFraction) {
    // The diagonals cut the cell into four triangles, each leading to the side it touches.
    // Fractions x 200, z 100 sum to 300 with z below x, so the next column is taken; x 100, z 20
    // leads to the row before. Equal fractions count as z not below x. At the grid's border the
    // result is 256, which no cell uses.
    const std::uint32_t sum = std::uint32_t{xFraction} + zFraction;
    if (zFraction < xFraction) {
        if (sum <= 255) {
            return row == 0 ? 256 : (row - 1) * 16 + column;
        }
        return column == 15 ? 256 : row * 16 + column + 1;
    }
    if (sum <= 255) {
        return column == 0 ? 256 : row * 16 + column - 1;
    }
    return row == 15 ? 256 : (row + 1) * 16 + column;
}

// Restores the look-ahead high byte and the first point counts from the copies setProgress()
// saved, and leaves the car's segment as it was. It returns false so that callers can return it
// directly.
bool lost(TrackProgressState& state) {
    state.progressAhead =
        static_cast<std::uint16_t>((state.aheadHighByte << 8) | (state.progressAhead & 0xFF));
    state.aheadPointWord1 = state.aheadPointWord2;
    state.aheadPointByte1 = state.aheadPointByte2;
    state.offTrack = kOffTrackLost;
    return false;
}

void setProgress(TrackProgressState& state) {
    const SegmentGeometry& g = state.geometry;
    const bool reversed = g.reversedFlag != 0;
    // Positions along a segment are in 1/256 of a point, so the point count shifted by 8 is the
    // segment's end.
    const std::uint16_t end = wrap16(std::uint32_t{g.pointCount} << 8);
    const std::uint16_t fromEnd = wrap16(end - state.along);
    state.progress = reversed ? fromEnd : state.along;
    // Looks a quarter of a point ahead.
    const std::uint16_t r = wrap16(state.progress + 64);
    std::uint32_t t = 0;
    // Past the end, bit 15 marks the next segment and the low byte is the distance into it. With 8
    // points the end is 2048; progress 2000 gives 2064, stored as 0x8010, and t stays 0.
    if (asSigned16(r) >= asSigned16(end)) {
        state.progressAhead = static_cast<std::uint16_t>((r & 0xFF) | 0x8000);
    } else {
        state.progressAhead = r;
        t = r >> 8;
    }
    state.aheadStep1 = wrap8(4 * t + 4);
    state.aheadStep2 = wrap8(2 * t + 2);
    const std::uint32_t pointsIn = reversed ? fromEnd >> 8 : state.along >> 8;
    const std::uint32_t base = (state.progressAhead & 0x8000) != 0 ? g.pointCount : 0;
    // Uses the point of the car itself, not of the look-ahead. In the example above that is 8 - 7
    // + 32 = 33; with progress 700 and no crossing it is 0 - 2 + 32 = 30.
    const std::uint8_t n = wrap8(std::int64_t{base} - pointsIn + 32);
    state.aheadPointWord1 = n;
    state.aheadPointWord2 = n;
    state.aheadPointByte1 = n;
    state.aheadPointByte2 = n;
    // Kept apart so that lost() can put the high byte back later.
    state.aheadHighByte = static_cast<std::uint8_t>(state.progressAhead >> 8);
}

}  // namespace

TrackProgressCarWords readTrackProgressCarWords(const ChipRamImage& image) {
    TrackProgressCarWords car;
    car.pitch = image.readWord(car_address::kPitch);
    car.heading = image.readWord(car_address::kHeading);
    car.cameraHeight = image.readWord(car_address::kCameraHeight);
    car.angleWord = static_cast<std::uint16_t>((image.readByte(car_address::kAngleByte) << 8) |
                                               image.readByte(car_address::kHeadingByte));
    return car;
}

void toQuadrantFrame(const TrackProgressCarWords& car, TrackProgressState& state) {
    // Adding 0x2000 before masking rounds to the nearest quarter turn: 0x3000 gives 0x4000.
    const auto q = static_cast<std::uint16_t>((car.heading + 0x2000) & 0xC000);
    state.quadrantWord = q;
    state.quadrantByte = static_cast<std::uint8_t>(q >> 8);
    // A coordinate whose low 16 bits are 0 is moved off the exact grid line.
    if ((state.worldX & 0xFFFF) == 0) {
        state.worldX += 1;
    }
    if ((state.worldZ & 0xFFFF) == 0) {
        state.worldZ += 1;
    }
    state.xCell = wrap8(state.worldX >> 23);
    state.zCell = wrap8(state.worldZ >> 23);
    state.xFraction = wrap8(state.worldX >> 15);
    state.zFraction = wrap8(state.worldZ >> 15);
    // Must follow the grid-line adjustment above, so that both frames describe the same position.
    rotateIntoQuadrant(q, state);
    state.heightWord = wrap16(state.worldY >> 11);
    state.eyeHeight = eyeHeightOf(car, state.heightWord);
    negatedCellOffset(state.quadrantX, state.offsetX, state.fineX);
    negatedCellOffset(state.quadrantZ, state.offsetZ, state.fineZ);
    // The heading left over after the quarter turn, from -0x2000 to 0x1FFE with bit 0 cleared:
    // 0x3000 gives -0x1000, its distance from 0x4000.
    state.quadrantHeading = wrap16(((car.heading - 0x2000) & 0x3FFE) - 0x2000);
}

bool stepTrackProgress(const TrackProgressData& track, const TrackProgressCarWords& car,
                       TrackProgressState& state) {
    const std::uint8_t count = track.tables.segmentCount;
    if (count < 1 || count > 100) {
        throw std::invalid_argument("Track progress requires 1..100 loaded segments");
    }
    toQuadrantFrame(car, state);
    state.clearWordHigh = 0;
    state.clearWordLow = 0;

    // The cells are checked on the full shifted values, so a position beyond the 16-cell grid
    // never wraps back onto it.
    const std::uint32_t row = state.worldZ >> 23;
    if (row >= 16) {
        return lost(state);
    }
    state.workByte = wrap8(row << 4);
    const std::uint32_t column = state.worldX >> 23;
    if (column >= 16) {
        return lost(state);
    }
    std::uint8_t segment = track.cellGrid[row * 16 + column];
    // An empty cell may still be crossed by a road from next door, so one neighbour is tried
    // before the car counts as lost.
    if (segment == kNoSegment) {
        state.factorByte = state.zFraction;
        state.workByte = state.xFraction;
        const std::uint32_t neighbour =
            neighbourCell(row, column, state.xFraction, state.zFraction);
        // The range test comes first, because 256 is not a valid index into the grid.
        if (neighbour > 255 || track.cellGrid[neighbour] == kNoSegment) {
            return lost(state);
        }
        segment = track.cellGrid[neighbour];
    }
    if (segment >= count) {
        throw std::out_of_range("Track grid references an unloaded segment");
    }
    state.examinedSegment = segment;
    locateOnSegment(track, car, state);
    classifyLateralZone(state);
    // Taken after locateOnSegment(), which may have moved the examined segment on to the following
    // one.
    state.carSegment = state.examinedSegment;
    // While bit 0x40 is set, the last road segment keeps its earlier value.
    if ((state.offTrack & 0x40) == 0) {
        state.lastRoadSegment = state.examinedSegment;
    }
    setProgress(state);
    return true;
}

}  // namespace tvn
