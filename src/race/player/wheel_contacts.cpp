/*
 * Finds the track height under three points of the car. For each sample the position across the
 * segment is found first, then the position along it, which may step onto a neighbouring segment,
 * and then four corner heights are read, interpolated and filtered. WheelContactState carries the
 * loaded segment, the flags and the shared height from one sample to the next, so the order of the
 * samples affects the results.
 */
#include "race/player/wheel_contacts.h"

#include <stdexcept>

#include "common/wrap.h"

namespace tvn {

namespace {

// Mirrors a fraction byte onto the other side: x becomes -x, and 0 becomes 255.
std::uint8_t mirrorFraction(std::uint8_t x) {
    // Negating 0 would give 0 again, the same edge, so it is sent to 255 instead; 64 becomes 192.
    return x == 0 ? std::uint8_t{255} : wrap8(-std::int32_t{x});
}

void loadSegment(const TrackTables& tables, std::uint8_t segment, WheelContactState& state) {
    // Geometry and segment number must change together, since alongPosition picks the neighbour
    // from one and reads the lengths from the other.
    state.geometry = loadSegmentGeometry(tables, segment);
    state.segment = segment;
}

std::uint8_t lateralFraction(const WheelContactInputs& inputs, int k, bool firstSample,
                             WheelContactState& state) {
    const std::uint16_t l =
        wrap16((asSigned16(inputs.lateralOffset[k]) >> 4) + std::int32_t{inputs.lateralBase});
    std::uint8_t g = 0;
    // l is unsigned, so a negative position wraps to 32768 or more and this one test catches both
    // sides of the road.
    if (l < 384) {
        // With l = 192 and a shape byte of 170, 32640 >> 8 gives 127.
        const std::uint32_t scaled = (std::uint32_t{l} * state.geometry.shapeByte22) >> 8;
        g = scaled >= 256 ? inputs.defaultLateral : static_cast<std::uint8_t>(scaled);
    } else {
        // filterWheelContactHeight reads this bit and the lateral word later in the same pass.
        state.flags = static_cast<std::uint8_t>(state.flags | 0x80);
        state.lateralWord = l;
        // Clamps to the edge that was crossed.
        g = asSigned16(l) < 0 ? 0 : 255;
    }
    if (firstSample) {
        // Taken before alongPosition can change the segment or mirror g, so it refers to the car's
        // own segment.
        state.keptLateral = state.geometry.reversedFlag != 0 ? static_cast<std::uint8_t>(~g) : g;
    }
    return g;
}

// The low byte of m is the fraction between point pairs; p is the index of the first of the four
// points used.
struct AlongPosition {
    std::uint16_t m;
    std::uint8_t p;
};

// Scales the along offset and, when it falls off the segment, steps onto the neighbour.
AlongPosition alongPosition(const TrackTables& tables, const WheelContactInputs& inputs, int k,
                            WheelContactState& state, std::uint8_t& g) {
    const std::int32_t scaled =
        ((asSigned16(inputs.alongOffset[k]) >> 3) * std::int32_t{state.geometry.shapeByte23}) >> 8;
    std::uint16_t m = wrap16(scaled + inputs.alongBase);
    // Each step of the high byte passes one pair of points, one on each side: m = 0x0340 gives p =
    // 6 and fraction 0x40.
    std::uint8_t p = wrap8((m >> 8) * 2);
    // The signed comparison also catches positions before the start, where p is negative.
    if (asSigned8(p) < 0 || asSigned8(p) >= asSigned8(state.geometry.lengthMinus2)) {
        const bool oldReversed = state.geometry.reversedFlag != 0;
        // A negative m leaves by the low end, which leads to the previous segment, or to the
        // following one if this segment is reversed.
        const bool backward = ((m & 0x8000) != 0) != oldReversed;
        const std::uint8_t count = tables.segmentCount;
        const std::uint8_t next =
            backward ? (state.segment == 0 ? static_cast<std::uint8_t>(count - 1)
                                           : static_cast<std::uint8_t>(state.segment - 1))
                     : static_cast<std::uint8_t>((state.segment + 1) % count);
        // Moves one segment at most, however far the offset reaches; p is then set from the end
        // entered, not from m.
        loadSegment(tables, next, state);
        const bool newReversed = state.geometry.reversedFlag != 0;
        // Going back onto a normal segment, or forward onto a reversed one, enters at its last
        // four points; the other two cases enter at point 0.
        p = backward != newReversed ? wrap8(state.geometry.length - 4) : std::uint8_t{0};
        if (oldReversed != newReversed) {
            // Neighbours running in opposite directions have both axes turned round, so both
            // fractions are mirrored. The high byte of m no longer matches p, and the caller takes
            // only the low byte.
            m = static_cast<std::uint16_t>((m & 0xFF00) | mirrorFraction(wrap8(m)));
            g = mirrorFraction(g);
        }
    }
    return {m, p};
}

// Heights of the four points from `p` on, alternating side A and side B, each plus its side's
// base height and divided by 32.
std::array<std::uint16_t, 4> cornerHeights(const TrackTables& tables, const SegmentGeometry& g,
                                           std::uint8_t p) {
    const bool reversed = g.reversedFlag != 0;
    const bool twoBytes = (g.pieceAByte & 0x80) != 0;
    // With length 20 and p = 6, a reversed segment reads points 10 to 13 and stores them in slots
    // 3 down to 0.
    const std::uint8_t base = reversed ? wrap8(g.length - p - 4) : p;
    std::array<std::uint16_t, 4> heights{};
    for (int j = 0; j < 4; ++j) {
        const std::uint8_t i = wrap8(base + j);
        // Even points belong to side A and odd ones to side B, so i >> 1 is the index within that
        // side's piece.
        const bool sideA = (i & 1) == 0;
        const std::uint32_t piece = databaseOffsetOf(sideA ? g.pieceAWord : g.pieceBWord);
        const std::uint16_t height =
            wrap16(pieceHeightInDatabase(tables.database, piece, i >> 1, twoBytes) +
                   std::uint32_t{sideA ? g.baseHeightA : g.baseHeightB});
        heights[reversed ? 3 - j : j] = wrap16(asSigned16(height) >> 5);
    }
    return heights;
}

}  // namespace

std::array<WheelContactSample, 3> computeWheelContacts(const TrackTables& tables,
                                                       const WheelContactInputs& inputs,
                                                       WheelContactState& state) {
    // Must come before alongPosition, which takes a remainder by this count.
    if (tables.segmentCount < 1 || tables.segmentCount > 100) {
        throw std::invalid_argument("Track segment count must be in [1,100]");
    }
    if (inputs.segment >= tables.segmentCount) {
        throw std::out_of_range("Player segment outside loaded track");
    }
    loadSegment(tables, inputs.segment, state);
    std::array<WheelContactSample, 3> samples{};
    for (int i = 0; i < 3; ++i) {
        const int k = 2 - i;
        // The previous sample may have stepped onto a neighbour, and each sample must start from
        // the car's own segment.
        if (state.segment != inputs.segment) {
            loadSegment(tables, inputs.segment, state);
        }
        std::uint8_t g = lateralFraction(inputs, k, i == 0, state);
        const AlongPosition along = alongPosition(tables, inputs, k, state, g);
        state.heights = cornerHeights(tables, state.geometry, along.p);

        WheelContactSample& sample = samples[k];
        sample.sampleNumber = static_cast<std::uint8_t>(k);
        sample.segment = state.segment;
        sample.lateralFraction = g;
        sample.alongFraction = wrap8(along.m);
        sample.reversedFlag = state.geometry.reversedFlag;
        // Copied before the filter clears bit 7, so the sample still shows that it lay outside the
        // road.
        sample.flags = state.flags;
        sample.lateralWord = state.lateralWord;
        sample.heights = state.heights;
        sample.interpolatedHeight = interpolateCornerHeights(
            asSigned16(state.heights[0]), asSigned16(state.heights[1]),
            asSigned16(state.heights[2]), asSigned16(state.heights[3]), g, wrap8(along.m));

        // Only the stored height belongs to one sample; the other fields pass on to the next one
        // and after the loop hold what sample 0 left.
        WheelContactFilterState contact{state.storedHeights[k], state.sharedHeight, state.flags,
                                        state.kerbByte, state.sideByte};
        filterWheelContactHeight(static_cast<std::uint32_t>(sample.interpolatedHeight),
                                 state.lateralWord, state.geometry.reversedFlag, inputs.speedByte,
                                 inputs.pitchByte, contact);
        state.storedHeights[k] = contact.storedHeight;
        state.sharedHeight = contact.rawHeight;
        state.flags = contact.flags;
        state.kerbByte = contact.kerbByte;
        state.sideByte = contact.sideByte;
        sample.storedHeight = contact.storedHeight;
        sample.rawHeight = contact.rawHeight;
    }
    return samples;
}

}  // namespace tvn
