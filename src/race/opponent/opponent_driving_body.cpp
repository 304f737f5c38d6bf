/*
 * Places the opponent's body for one step, working from a point 64 progress units behind it. That
 * point gives the segment, the point index and the fraction from which the side heights and the
 * four surrounding track corners are read out of the database. The wheels are then interpolated
 * between those corners and heights, and the body outline is built from the two front wheels.
 * Results pass from helper to helper through the shared state, so the call order in
 * stepOpponentDriving matters: cell offset and side heights first, rear wheel last, because it may
 * overwrite the side heights.
 */
#include <algorithm>
#include <stdexcept>

#include "common/original_random_generator.h"
#include "common/wrap.h"
#include "race/opponent/opponent_driving.h"
#include "race/player/wheel_contact_filters.h"

namespace tvn {

namespace {

// Index used for equal front heights; tiltIndex adds the size of the difference to it, so its
// results lie in 2048..4095.
constexpr std::size_t kTiltTableCentre = 2048;

// The span's own indexing does no bounds check, so the offset is compared first and a read past
// the end becomes an exception.
std::uint8_t databaseAt(std::span<const std::uint8_t> database, std::uint32_t offset) {
    if (offset >= database.size()) {
        throw std::out_of_range("Opponent geometry outside supplied database");
    }
    return database[offset];
}

// The database stores its coordinate words low byte first.
std::uint16_t opponentDatabaseWord(std::span<const std::uint8_t> database, std::uint32_t offset) {
    const std::uint8_t low = databaseAt(database, offset);
    return static_cast<std::uint16_t>(low | (databaseAt(database, offset + 1) << 8));
}

// The track is a closed loop: before segment 0 comes count - 1. A count of zero must have been
// refused earlier, by checkDrivingDomain.
std::uint8_t previousSegment(std::uint8_t segment, std::uint8_t count) {
    return segment == 0 ? static_cast<std::uint8_t>(count - 1)
                        : static_cast<std::uint8_t>(segment - 1);
}

// Progress holds the point index in its high byte and the fraction towards the next point in its
// low byte; geometry belongs to this segment, not to the opponent's.
struct BehindPoint {
    std::uint8_t segment = 0;
    std::uint16_t progress = 0;
    SegmentGeometry geometry;
};

// The point `distance` behind the opponent, in the previous segment when it lies before the
// start of the opponent's own.
BehindPoint pointBehind(const OpponentTrackData& track, const OpponentState& state,
                        std::int32_t distance) {
    const TrackTables& tables = track.progress.tables;
    BehindPoint point;
    point.segment = state.opponentSegment;
    std::int32_t p = std::int32_t{state.opponentProgress} - distance;
    // Progress 32 with distance 64 gives -32; a previous segment of 10 points adds 2560, giving
    // 2528 = 0x09E0, point 9 at fraction 224. One step back is enough because the distances used
    // are below 256, the length of a single point.
    if (p < 0) {
        point.segment = previousSegment(point.segment, tables.segmentCount);
        point.geometry = loadSegmentGeometry(tables, point.segment);
        p += point.geometry.pointCount * 256;
    } else {
        point.geometry = loadSegmentGeometry(tables, point.segment);
    }
    point.progress = wrap16(p);
    return point;
}

// Point j of the x and z corner lists between points i and i + 2 at fraction f.
void interpolateOpponentSides(OpponentState& state, std::size_t i, std::size_t j, std::uint16_t f) {
    state.sideInterpolation = f;
    // Bit 7 of sideCarry says that the fraction passed 256, so the step is added to the far point
    // instead. A sum of 300 arrives as fraction 44 plus the carry, which lands at 300/256 of the
    // span, beyond point i + 2.
    const bool fromFar = (state.sideCarry & 0x80) != 0;
    for (auto* points : {&state.cornerX, &state.cornerZ}) {
        auto& p = *points;
        const std::int32_t span = asSigned16(wrap16(asSigned16(p[i + 2]) - asSigned16(p[i])));
        const std::int32_t step = (asSigned16(f) * span) >> 8;
        p[j] = wrap16(step + asSigned16(fromFar ? p[i + 2] : p[i]));
    }
}

// Bit 7 keeps the ninth bit of the sum, which wrap8 drops from the fraction; the low seven bits
// stay as they were.
void recordCarry(OpponentState& state, unsigned sum) {
    state.sideCarry = static_cast<std::uint8_t>((state.sideCarry & 0x7F) | (sum > 255 ? 0x80 : 0));
}

// The height under a wheel between the first four side heights; the whole 8.8 result stays in
// l 0x1BB18, whose bytes are fields of their own.
std::uint16_t opponentWheelHeight(OpponentState& state) {
    const std::int32_t r =
        interpolateCornerHeights(asSigned16(state.sideHeight0), asSigned16(state.sideHeight1),
                                 asSigned16(state.sideHeight2), asSigned16(state.sideHeight3),
                                 static_cast<std::uint8_t>(state.wheelLateral), state.sideFraction);
    // Each call overwrites these bytes, so after a full step they hold the rear wheel's result.
    const std::uint32_t whole = wrap32(r);
    state.l1BB18 = whole;
    state.b1BB18 = static_cast<std::uint8_t>(whole >> 24);
    state.b1BB19 = static_cast<std::uint8_t>(whole >> 16);
    state.progress.quadrantByte = state.b1BB19;
    state.progress.factorByte = static_cast<std::uint8_t>(whole >> 8);
    state.progress.workByte = static_cast<std::uint8_t>(whole);
    return wrap16(r >> 3);
}

// Compares the same side at two successive points. The flag is only set here, never cleared, so
// one steep pair among the calls is enough to leave it raised.
void testSideStep(OpponentState& state) {
    if (std::abs(asSigned16(state.sideHeight0) - asSigned16(state.sideHeight2)) >= 20) {
        state.sideStepFlag = 128;
    }
}

// Finds how many cells the segment lies from the viewer's cell, turned into the viewer's quadrant.
// The cell byte has the column in its low nibble and the row in its high one: 0x35 is column 5,
// row 3. A quadrant word other than the three cases counts as unrotated.
void placeCellOffset(const OpponentTrackData& track, std::uint8_t segment, OpponentState& state) {
    TrackProgressState& v = state.progress;
    const std::uint8_t k = track.progress.segmentCell[segment];
    const int column = k & 15;
    const int row = k >> 4;
    int g = column - v.xCell;
    int h = row - v.zCell;
    switch (v.quadrantWord) {
        case 0x4000:
            g = v.zCell - row;
            h = column - v.xCell;
            break;
        case 0x8000:
            g = v.xCell - column;
            h = v.zCell - row;
            break;
        case 0xC000:
            g = row - v.zCell;
            h = v.xCell - column;
            break;
        default:
            break;
    }
    v.cellDx = wrap8(g);
    v.cellDz = wrap8(h);
    // One cell is 8 steps of the high byte, or 2048 units. With g = 1 and fineX = 3 the high byte
    // becomes 11, while the low byte of the offset is kept.
    v.offsetX = static_cast<std::uint16_t>((wrap8(g * 8 + v.fineX) << 8) | (v.offsetX & 0xFF));
    v.offsetZ = static_cast<std::uint16_t>((wrap8(h * 8 + v.fineZ) << 8) | (v.offsetZ & 0xFF));
}

// Reads three successive pairs of heights, side A at even and side B at odd indices, starting at
// the point behind the opponent. The third pair is there for placeRearWheel, which may move one
// pair on.
void placeSideHeights(const OpponentTrackData& track, const BehindPoint& behind,
                      OpponentState& state) {
    const TrackTables& tables = track.progress.tables;
    const std::uint8_t o = wrap8((behind.progress >> 8) * 2);
    std::array<std::uint16_t, 6> heights{};
    for (std::uint8_t k = 0; k < 6; ++k) {
        heights[k] =
            wrap16(opponent::opponentTrackHeight(behind.geometry, tables.database, wrap8(o + k)));
    }
    // The third pair would lie past the end of this segment, so it comes from points 2 and 3 of
    // the next one; the remainder leads from the last segment back to segment 0.
    if (o + 4 >= behind.geometry.length) {
        const std::uint8_t next =
            static_cast<std::uint8_t>((behind.segment + 1) % tables.segmentCount);
        const SegmentGeometry nextGeometry = loadSegmentGeometry(tables, next);
        heights[4] = wrap16(opponent::opponentTrackHeight(nextGeometry, tables.database, 2));
        heights[5] = wrap16(opponent::opponentTrackHeight(nextGeometry, tables.database, 3));
    }
    state.sideHeight0 = heights[0];
    state.sideHeight1 = heights[1];
    state.sideHeight2 = heights[2];
    state.sideHeight3 = heights[3];
    state.sideHeight4 = heights[4];
    state.sideHeight5 = heights[5];
}

void placeCornerPoints(const OpponentTrackData& track, const BehindPoint& behind,
                       std::uint16_t relativeHeading, OpponentState& state) {
    const std::span<const std::uint8_t> database = track.progress.tables.database;
    const SegmentGeometry& g = behind.geometry;
    const std::uint32_t t = databaseOffsetOf(g.shapeWord);
    const std::uint8_t first = databaseAt(database, t);
    state.databaseByte = wrap8(first + 7);
    std::uint8_t v = static_cast<std::uint8_t>(behind.progress >> 8);
    // A reversed segment is read from its other end: ~v + pointCount equals pointCount - 1 - v in
    // 8 bits, so point 2 of 8 becomes point 5.
    if (g.reversedFlag != 0) {
        v = wrap8(static_cast<std::uint8_t>(~v) + g.pointCount);
    }
    // Each point takes 8 bytes, an x and a z word for both sides, so the four passes below cover
    // this point and the following one. The index wraps at 256 and therefore stays within 256
    // bytes of t.
    std::uint8_t u = wrap8(v * 8 + 7 + first);
    const std::int32_t x0 = asSigned16(state.progress.offsetX);
    const std::int32_t z0 = asSigned16(state.progress.offsetZ);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int32_t a = asSigned16(opponentDatabaseWord(database, t + u));
        const std::int32_t e = asSigned16(opponentDatabaseWord(database, t + wrap8(u + 2)));
        std::int32_t x = x0 + a;
        std::int32_t z = z0 + e;
        // Quarter turns of the coordinates inside a cell of 2048 units; wherever an axis is
        // negated, 2048 is added to bring the point back into the cell.
        switch (relativeHeading & 0xC000) {
            case 0x4000:
                x = x0 - e + 2048;
                z = z0 + a;
                break;
            case 0x8000:
                x = x0 - a + 2048;
                z = z0 - e + 2048;
                break;
            case 0xC000:
                x = x0 + e;
                z = z0 - a + 2048;
                break;
            default:
                break;
        }
        state.progress.segmentX = wrap16(x);
        state.progress.segmentZ = wrap16(z);
        // Reading a reversed segment yields the corners in opposite order; storing them from 3
        // down to 0 restores the order the interpolation expects.
        const std::size_t k = g.reversedFlag != 0 ? 3 - i : i;
        state.cornerX[k] = wrap16(x);
        state.cornerZ[k] = wrap16(z);
        u = wrap8(u + 4);
    }
}

void placeWheels(const OpponentTrackData& track, std::uint8_t f, OpponentState& state) {
    // Points 4 and 6 are the places on the two sides of the track level with the front wheels.
    // They must exist before points 5 and 7 are interpolated between them, and each side has its
    // own added fraction and carry.
    unsigned sum = state.steerLeft + f;
    recordCarry(state, sum);
    interpolateOpponentSides(state, 0, 4, wrap8(sum));
    sum = state.manoeuvreCountdown + f;
    recordCarry(state, sum);
    interpolateOpponentSides(state, 1, 6, wrap8(sum));
    // The mask clears bit 7, so the two interpolations across the track below start from point 4
    // and not from point 6.
    state.sideCarry = static_cast<std::uint8_t>(((f + state.steerLeft) >> 1) & 0x7F);

    const std::uint8_t tilt = track.tilt[opponent::tiltIndex(state.heights[0], state.heights[1])];
    state.tilt = tilt;
    state.sideFraction = f;
    // The tilt narrows or widens the wheels' spacing about the opponent's lateral word: one wheel
    // is placed at minus tilt, the other at plus tilt.
    state.wheelLateral = wrap16(state.opponentLateralWord - tilt);
    state.trackHeights[0] = opponentWheelHeight(state);
    interpolateOpponentSides(state, 4, 5, state.wheelLateral);
    state.wheelLateral = wrap16(state.opponentLateralWord + tilt);
    state.trackHeights[1] = opponentWheelHeight(state);
    interpolateOpponentSides(state, 4, 7, state.wheelLateral);
    testSideStep(state);
}

// Turns the line between the front wheels by a right angle and lengthens it by half to get the
// other two body points. With dx = 100 and dz = 0, points 8 and 10 lie 150 further along z than
// points 5 and 7.
void placeBodyOutline(OpponentState& state) {
    auto& x = state.cornerX;
    auto& z = state.cornerZ;
    const std::int32_t dx = asSigned16(wrap16(asSigned16(x[7]) - asSigned16(x[5])));
    const std::int32_t dz = asSigned16(wrap16(asSigned16(z[7]) - asSigned16(z[5])));
    const std::uint16_t p = wrap16(dx + (dx >> 1));
    const std::uint16_t s = wrap16(dz + (dz >> 1));
    state.w1BB2C = p;
    state.outlineZ = s;
    x[8] = wrap16(x[5] - s);
    z[8] = wrap16(z[5] + p);
    x[10] = wrap16(x[7] - s);
    z[10] = wrap16(z[7] + p);
}

// The rear wheel sits on the centre line; past the middle of the point it uses the next pair
// of side heights.
void placeRearWheel(std::uint8_t f, OpponentState& state) {
    // With f = 200 the heights move on by one pair and the fraction becomes 72. The copies run
    // upwards so that heights 2 and 3 are taken before being replaced.
    if ((f & 0x80) != 0) {
        state.sideHeight0 = state.sideHeight2;
        state.sideHeight1 = state.sideHeight3;
        state.sideHeight2 = state.sideHeight4;
        state.sideHeight3 = state.sideHeight5;
        state.sideFraction = wrap8(f - 128);
    }
    state.wheelLateral =
        static_cast<std::uint16_t>((state.wheelLateral & 0xFF00) | state.opponentLateral);
    state.trackHeights[2] = opponentWheelHeight(state);
    testSideStep(state);
}

}  // namespace

namespace opponent {

// Bit 7 of side A's piece byte selects the format for both sides: 15-bit words, high byte first,
// or single packed bytes. A packed 0x23 gives (384 + 32) * 2 = 832, which is 26 after the shift
// when the base height is 0.
std::int16_t opponentTrackHeight(const SegmentGeometry& geometry,
                                 std::span<const std::uint8_t> database, std::uint8_t point) {
    const bool sideB = (point & 1) != 0;
    const std::uint32_t base = databaseOffsetOf(sideB ? geometry.pieceBWord : geometry.pieceAWord);
    std::uint32_t height = 0;
    if ((geometry.pieceAByte & 0x80) != 0) {
        const std::uint32_t at = base + (point & 0xFEu);
        height = ((databaseAt(database, at) << 8) | databaseAt(database, at + 1)) & 0x7FFFu;
    } else {
        const std::uint8_t n = databaseAt(database, base + point / 2u);
        height = (((n & 15u) << 7) | (n & 0x70u)) * 2u;
    }
    const std::uint16_t sideBase = sideB ? geometry.baseHeightB : geometry.baseHeightA;
    return static_cast<std::int16_t>(asSigned16(wrap16(height + sideBase)) >> 5);
}

std::uint32_t tiltIndex(std::uint16_t height0, std::uint16_t height1) {
    // The 16-bit difference of -32768 would reach one entry past the 4,096-byte table: the
    // index stops at its last entry.
    const std::int32_t difference = asSigned16(wrap16(height0 - height1));
    // Only the size of the difference counts, not its sign: heights 1000 and 680 differ by 320,
    // giving 20 and index 2068.
    const std::uint32_t index =
        (static_cast<std::uint32_t>(std::abs(difference)) >> 4) + kTiltTableCentre;
    return std::min<std::uint32_t>(index, 4095);
}

}  // namespace opponent

void stepOpponentDriving(const OpponentInputs& inputs, const OpponentTrackData& track,
                         OpponentState& state) {
    opponent::checkDrivingDomain(inputs, track, state);

    // The domain check has to come first, since the segment is used as a table index from here on.
    const BehindPoint behind = pointBehind(track, state, 64);
    state.progress.examinedSegment = behind.segment;
    state.opponentBehindSegment = behind.segment;
    state.behindSegment = behind.segment;
    state.behindPointProgress = behind.progress;
    state.behindProgress = behind.progress;
    state.progress.geometry = behind.geometry;

    placeCellOffset(track, behind.segment, state);
    const std::uint16_t relativeHeading = wrap16(
        state.progress.quadrantWord - ((behind.geometry.headingBits << 8) | inputs.headingLow));
    state.relativeHeading = relativeHeading;
    state.progress.relativeHeading = relativeHeading;
    placeSideHeights(track, behind, state);
    placeCornerPoints(track, behind, relativeHeading, state);

    const auto f = static_cast<std::uint8_t>(behind.progress);
    placeWheels(track, f, state);
    placeBodyOutline(state);
    placeRearWheel(f, state);

    // The second point, 255 behind, replaces two of the values stored above, while behindSegment
    // and behindProgress keep the nearer one. If it lies in the opponent's own segment, so does
    // the nearer point, and the stored geometry already fits.
    const BehindPoint far = pointBehind(track, state, 255);
    state.behindPointProgress = far.progress;
    state.opponentBehindSegment = far.segment;
    if (far.segment != state.opponentSegment) {
        state.progress.geometry = far.geometry;
    }
}

void placeOpponentAtStart(const OpponentInputs& inputs, const OpponentTrackData& track,
                          OpponentState& state) {
    // Must run first, as it fills the track heights used below. Its tilt still comes from whatever
    // heights the state held before this call.
    stepOpponentDriving(inputs, track, state);
    const std::uint8_t r = stepOriginalRandom(state.randomState, state.randomOutput);
    // The lift is 104..231 and fits a byte. One draw serves all four heights, so they start
    // equally far above their track heights.
    const auto lift = static_cast<std::uint8_t>((r & 0x7F) + 104);
    for (std::size_t i = 0; i < 4; ++i) {
        state.heights[i] = wrap16(state.trackHeights[i] + lift);
    }
}

}  // namespace tvn
