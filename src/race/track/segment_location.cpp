/*
 * Finds where the car stands on a track segment: how far across, how far along, and which way the
 * road points. locateOnSegment loads the geometry, places the segment's cell relative to the car,
 * then takes the straight or the curved path; a finished curve may pass the search on to the next
 * segment and start over. The steps hand values to each other through TrackProgressState, so their
 * order is fixed. classifyLateralZone reads the lateral and the reversed flag from that same
 * state, so it needs them filled in first.
 */
#include "race/track/segment_location.h"

#include <algorithm>
#include <stdexcept>

#include "common/wrap.h"

namespace tvn {

namespace {

constexpr std::uint16_t kCell = 2048;  // segment-frame units per cell
constexpr std::uint8_t kHiddenParticle = 212;

struct Shape {
    std::span<const std::uint8_t> database;
    std::uint32_t offset;

    std::uint16_t word(std::uint32_t k) const { return databaseWordLowFirst(database, offset + k); }
    std::uint8_t byte(std::uint32_t k) const { return databaseByte(database, offset + k); }
};

// The segment's cell relative to the car's, turned into the car's heading quadrant, and the
// segment cell corner's offset from the car in 1/2048 cell.
void placeSegmentCell(const TrackProgressData& track, TrackProgressState& state) {
    // The low nibble is the x cell, the high nibble the z cell. Differences wrap to 8 bits:
    // segment cell 3 with the car in 5 gives 0xFE, which is -2.
    const std::uint8_t cell = track.segmentCell[state.examinedSegment];
    const std::uint8_t dx = wrap8((cell & 0x0F) - state.xCell);
    const std::uint8_t dz = wrap8((cell >> 4) - state.zCell);
    switch (state.quadrantWord) {
        case 0x0000:
            state.cellDx = dx;
            state.cellDz = dz;
            break;
        case 0x4000:
            state.cellDx = wrap8(-dz);
            state.cellDz = dx;
            break;
        case 0x8000:
            state.cellDx = wrap8(-dx);
            state.cellDz = wrap8(-dz);
            break;
        default:
            state.cellDx = dz;
            state.cellDz = wrap8(-dx);
            break;
    }
    // Eight steps of the high byte make 2,048 units, one cell: cellDx 1 with fineX 0 gives 0x08
    // there. The low byte is kept, so it must be set beforehand and survives a second pass.
    state.offsetX = static_cast<std::uint16_t>((wrap8(8 * state.cellDx + state.fineX) << 8) |
                                               (state.offsetX & 0xFF));
    state.offsetZ = static_cast<std::uint16_t>((wrap8(8 * state.cellDz + state.fineZ) << 8) |
                                               (state.offsetZ & 0xFF));
}

std::uint16_t segmentHeading(const SegmentGeometry& g, const TrackProgressCarWords& car) {
    return static_cast<std::uint16_t>((g.headingBits << 8) | car.headingByte());
}

// Angle and distance of (x, z) through the arctangent and hypotenuse tables.
struct Polar {
    std::uint16_t angle;
    std::uint16_t radius;
};

// Angles count 65,536 to a turn, from +z towards +x. The table covers an eighth of a turn, looked
// up by the smaller magnitude over the larger; the signs and the larger axis settle the rest.
// (100, 100) gives 0x2000 and (-100, 100) gives 0xE000.
Polar toPolar(const TrackProgressData& track, std::int16_t x, std::int16_t z) {
    const std::uint32_t mx = static_cast<std::uint32_t>(x < 0 ? -x : x);
    const std::uint32_t mz = static_cast<std::uint32_t>(z < 0 ? -z : z);
    const std::uint32_t low = std::min(mx, mz);
    const std::uint32_t high = std::max(mx, mz);
    // Equal magnitudes keep these values and skip the division: their ratio would give index 2,048
    // instead of at most 2,047, and at the origin it would divide by zero.
    std::uint32_t k = 2047;
    std::uint16_t a = 0x2000;
    if (mx != mz) {
        k = ((low * 65536) / high) >> 5;
        a = track.arctangent[k];
    }
    const auto radius = wrap16(high + ((std::uint32_t{track.hypotenuse[k]} * low) >> 16));
    const bool signsAgree = (x < 0) == (z < 0);
    std::uint16_t angle = 0;
    if (mx > mz) {
        // Setting bit 14 leaves 0x4000 for a positive x and 0xC000 for a negative one, the two
        // directions of the x axis.
        const auto quarter =
            static_cast<std::uint16_t>((static_cast<std::uint16_t>(x) & 0xC000) | 0x4000);
        angle = wrap16(quarter + (signsAgree ? -std::int32_t{a} : std::int32_t{a}));
    } else {
        angle = wrap16((signsAgree ? std::int32_t{a} : -std::int32_t{a}) + (z < 0 ? 0x8000 : 0));
    }
    return {angle, radius};
}

// The car in the frame of a curved piece: the curve centre relative to the car.
void curvedFrame(const Shape& shape, TrackProgressState& state) {
    const std::uint16_t w = shape.word(2);
    const std::uint16_t b = shape.word(4);
    const std::uint16_t ox = state.offsetX;
    const std::uint16_t oz = state.offsetZ;
    // The two words swap axes at the odd quarter turns, and one counted from the far edge becomes
    // kCell minus the word: at 0x4000, ox 100 and b 500 give segmentX 1,648.
    switch (state.relativeHeading & 0xC000) {
        case 0x0000:
            state.segmentX = wrap16(ox + w);
            state.segmentZ = wrap16(oz + b);
            break;
        case 0x4000:
            state.segmentX = wrap16(ox + kCell - b);
            state.segmentZ = wrap16(oz + w);
            break;
        case 0x8000:
            state.segmentX = wrap16(ox + kCell - w);
            state.segmentZ = wrap16(oz + kCell - b);
            break;
        default:
            state.segmentX = wrap16(ox + b);
            state.segmentZ = wrap16(oz + kCell - w);
            break;
    }
    // -32,768 has no positive 16-bit counterpart, so it is refused before toPolar takes
    // magnitudes.
    if (state.segmentX == 0x8000 || state.segmentZ == 0x8000) {
        throw std::out_of_range("Track polar coordinate outside valid signed magnitude domain");
    }
}

std::uint16_t shiftAlong(std::uint32_t along, std::uint8_t linkByte) {
    switch (linkByte & 3) {
        case 0:
            return wrap16(along >> 1);
        case 1:
            return wrap16(along);
        case 2:
            return wrap16(along << 1);
        default:
            return wrap16(along << 2);
    }
}

// Polar angle, radius, road direction and along on a curved piece.
void locateOnCurve(const TrackProgressData& track, const TrackProgressCarWords& car,
                   const Shape& shape, TrackProgressState& state) {
    const Polar polar = toPolar(track, asSigned16(state.segmentX), asSigned16(state.segmentZ));
    const std::uint16_t q = state.quadrantWord;
    state.radius = polar.radius;
    // The angle from toPolar points from the car to the centre; the half turn makes it point from
    // the centre to the car.
    state.polarAngle = wrap16(polar.angle + q + 0x8000);
    // The road runs at a right angle to the radius. An endFlag of 0x80 becomes 0x8000 in this term
    // and turns the direction round.
    const auto endTerm =
        static_cast<std::uint16_t>((state.geometry.endFlag << 8) | car.angleByte());
    state.roadDirection = wrap16(polar.angle + q - endTerm - 0x4000);

    // Angle from the curve's start as a signed 16-bit turn, whose sign is then dropped. A turn of
    // 0x1000 with factor 128 gives 2,048 before the link bits shift it.
    const std::int16_t d = asSigned16(
        wrap16(state.polarAngle - 64 * shape.word(6) - segmentHeading(state.geometry, car)));
    const std::uint32_t magnitude = static_cast<std::uint32_t>(d < 0 ? -std::int32_t{d} : d);
    const std::uint8_t factor = shape.byte(8);
    state.factorByte = factor;
    state.along = shiftAlong((std::uint32_t{factor} * magnitude) >> 8, state.geometry.linkByte);
}

// The next segment in driving order (the previous one on a reversed segment), wrapping.
std::uint8_t followingSegment(std::uint8_t segment, std::uint8_t count, bool reversed) {
    // With 10 segments, 9 is followed by 0, and on a reversed segment 0 is followed by 9.
    if (reversed) {
        return segment == 0 ? static_cast<std::uint8_t>(count - 1)
                            : static_cast<std::uint8_t>(segment - 1);
    }
    return static_cast<std::uint8_t>((segment + 1) % count);
}

// True when a curve of type 1 or 3 has reached its end and is followed by a segment of type 4.
bool continuesIntoNext(const TrackProgressData& track, const TrackProgressState& state) {
    const SegmentGeometry& g = state.geometry;
    if (g.curveType != 1 && g.curveType != 3) {
        return false;
    }
    // Along is counted in steps of 128 here: with length 16 the end is reached at 1,792, where 14
    // + 2 is no longer below 16.
    if (asSigned8(wrap8((state.along >> 7) + 2)) < asSigned8(g.length)) {
        return false;
    }
    const std::uint8_t next =
        followingSegment(state.examinedSegment, track.tables.segmentCount, g.reversedFlag != 0);
    return (track.tables.segmentType[next] & 0x0F) == 4;
}

// The perspective correction of the radius, then the lateral from the radius.
void correctRadius(const TrackProgressData& track, const Shape& shape, TrackProgressState& state) {
    const SegmentGeometry& g = state.geometry;
    if (g.curveType >= track.curvePerspective.size()) {
        throw std::out_of_range("Curved geometry type outside perspective table");
    }
    const std::uint8_t f = track.curvePerspective[g.curveType];
    state.factorByte = f;
    // The squares need 64 bits, as their sum can exceed 32. For (3,000, 4,000) with radius 4,990
    // and f 102, e is 390, term is 155 and the radius becomes 4,999.
    const std::int64_t x = asSigned16(state.segmentX);
    const std::int64_t z = asSigned16(state.segmentZ);
    const std::int64_t r = state.radius;
    const std::int16_t e = asSigned16(wrap16((z * z - r * r + x * x) >> 8));
    const std::int16_t term = asSigned16(wrap16((std::int32_t{f} * e) >> 8));
    state.radius = wrap16(state.radius + (term >> 4));
    const std::uint16_t lateralOrigin = shape.word(9);
    // The end flag picks the sign: radius 1,200 against an origin of 1,000 gives 200 with the flag
    // and -200 without.
    state.lateral = g.endFlag != 0 ? wrap16(state.radius - lateralOrigin)
                                   : wrap16(lateralOrigin - state.radius);
}

void locateOnStraight(const TrackProgressCarWords& car, const Shape& shape,
                      TrackProgressState& state) {
    const std::uint16_t ox = state.offsetX;
    const std::uint16_t oz = state.offsetZ;
    // Here the car is measured from the segment's corner, the reverse of curvedFrame, hence the
    // negated offsets. With ox -500, segmentX is 500 at 0x0000 and 1,548 at 0x8000.
    switch (state.relativeHeading & 0xC000) {
        case 0x0000:
            state.segmentX = wrap16(-std::int32_t{ox});
            state.segmentZ = wrap16(-std::int32_t{oz});
            break;
        case 0x4000:
            state.segmentX = wrap16(-std::int32_t{oz});
            state.segmentZ = wrap16(ox + kCell);
            break;
        case 0x8000:
            state.segmentX = wrap16(ox + kCell);
            state.segmentZ = wrap16(oz + kCell);
            break;
        default:
            state.segmentX = wrap16(oz + kCell);
            state.segmentZ = wrap16(-std::int32_t{ox});
            break;
    }
    const std::uint16_t heading = segmentHeading(state.geometry, car);
    if ((state.geometry.linkByte & 0x40) == 0) {
        state.lateral = wrap16(state.segmentX - shape.word(2));
        state.along = state.segmentZ;
        state.roadDirection = heading;
        return;
    }
    // Diagonal pieces: lateral across and along the diagonal, 23,168 / 32,768 being 1 / sqrt 2.
    state.factorByte = 181;
    const std::int32_t across = asSigned16(wrap16(state.segmentX - state.segmentZ));
    // An across of 1,000 becomes 707 before the shape's offset is taken off.
    state.lateral = wrap16(((across * 23'168) >> 15) - shape.word(2));
    const std::uint8_t factor = shape.byte(7);
    state.factorByte = factor;
    const std::int32_t diagonal = asSigned16(wrap16(state.segmentX + state.segmentZ));
    state.along = wrap16((std::int32_t{factor} * diagonal) >> 8);
    state.roadDirection = wrap16(shape.word(4) + heading);
}

}  // namespace

void locateOnSegment(const TrackProgressData& track, const TrackProgressCarWords& car,
                     TrackProgressState& state) {
    for (int round = 0;; ++round) {
        state.geometry = loadSegmentGeometry(track.tables, state.examinedSegment);
        const Shape shape{track.tables.database, databaseOffsetOf(state.geometry.shapeWord)};
        placeSegmentCell(track, state);
        state.relativeHeading = wrap16(state.quadrantWord - segmentHeading(state.geometry, car));
        if ((state.geometry.linkByte & 0x80) == 0) {
            locateOnStraight(car, shape, state);
            return;
        }
        curvedFrame(shape, state);
        locateOnCurve(track, car, shape, state);
        if (continuesIntoNext(track, state)) {
            // A curve cannot continue into a segment of type 4 twice, since the continued
            // segment is itself of type 4; the bound guards the loop.
            if (round > 0) {
                throw std::invalid_argument("Track geometry continuation did not terminate");
            }
            // Keeps the number of the curve being left, so it must be stored before
            // examinedSegment is overwritten.
            state.quadrantByte = state.examinedSegment;
            state.examinedSegment = followingSegment(
                state.examinedSegment, track.tables.segmentCount, state.geometry.reversedFlag != 0);
            continue;
        }
        correctRadius(track, shape, state);
        return;
    }
}

void classifyLateralZone(TrackProgressState& state) {
    state.edgeFlags = 0;
    // Zero lies at lateral 192, and a reversed segment mirrors the sign: lateral 400 gives 208 and
    // flag 2, or -208 and flag 0x80 when reversed.
    const std::uint16_t e = state.geometry.reversedFlag != 0 ? wrap16(192 - state.lateral)
                                                             : wrap16(state.lateral - 192);
    state.edgeOffset = e;
    const std::int32_t signedE = asSigned16(e);
    const std::int32_t magnitude = signedE < 0 ? -signedE : signedE;
    if (magnitude >= 192) {
        state.edgeFlags = signedE < 0 ? 0x80 : 2;
    }
    if (magnitude >= 256) {
        // Once bit 7 is set, further calls leave the timer alone instead of refilling it to 16.
        if ((state.offTrack & 0x80) == 0) {
            state.offTrack = 0x80;
            state.fallTimer = 16;
            // The high byte carries the side: 0x01 for an offset of 256, 0xFF for -256.
            state.fallSide = static_cast<std::uint8_t>(e >> 8);
            state.particleY.fill(kHiddenParticle);
        }
    } else if ((state.offTrack & 0x40) == 0) {
        // Back within 256 the state is cleared, unless bit 6 is set, which holds it.
        state.offTrack = 0;
        state.fallByte = 0;
    }
}

}  // namespace tvn
