/*
 * Interpolates two opponent records into one that fits a given observer. Plain words are blended
 * directly with 16-bit wraparound, while the corner offsets are first turned out of each record's
 * own camera quadrant, blended, and then turned into the observer's quadrant. The result carries
 * the observer as its camera slot, so its offsets and its quadrant agree.
 */
#include "render/cars/opponent_view_blend.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace tvn {
namespace {

using WordPointers = std::array<std::uint16_t OpponentViewRecord::*, 16>;

// The record's sixteen leading words in their order: ground heights, corner x offsets, corner z
// offsets, body words and the spare sixteenth.
constexpr WordPointers kWords = {
    &OpponentViewRecord::bodyHeight0,  &OpponentViewRecord::bodyHeight1,
    &OpponentViewRecord::bodyHeight2,  &OpponentViewRecord::bodyHeight3,
    &OpponentViewRecord::cornerX5,     &OpponentViewRecord::cornerX8,
    &OpponentViewRecord::cornerX7,     &OpponentViewRecord::cornerX10,
    &OpponentViewRecord::cornerZ5,     &OpponentViewRecord::cornerZ8,
    &OpponentViewRecord::cornerZ7,     &OpponentViewRecord::cornerZ10,
    &OpponentViewRecord::trackHeight0, &OpponentViewRecord::trackHeight1,
    &OpponentViewRecord::trackHeight2, &OpponentViewRecord::sixteenthWord};

// The difference is read as signed 16 bits, which makes the blend cross the wrap point instead of
// running back through the whole range. From 65530 to 10 at fraction 0.5, d is 16 and the result
// is 65538, stored as 2.
std::uint16_t blendWord(std::uint16_t a, std::uint16_t b, double fraction) {
    const auto d = static_cast<std::int16_t>(static_cast<std::uint16_t>(b - a));
    return static_cast<std::uint16_t>(a + std::lround(d * fraction));
}

struct Pair {
    std::int32_t s = 0;
    std::int32_t t = 0;
};

int quadrantOf(const ObserverTransform& transform) {
    return (transform.quadrant >> 14) & 3;
}

// A camera-relative pair (p, q) in the frame every quadrant shares.
Pair toCommonFrame(std::int16_t p, std::int16_t q, int quadrant) {
    // Quarter turns only swap and negate, so nothing is lost to rounding. The values are widened
    // to 32 bits because -(-32768) does not fit in 16.
    switch (quadrant) {
        case 1:
            return {q, -p};
        case 2:
            return {-p, -q};
        case 3:
            return {-q, p};
        default:
            return {p, q};
    }
}

// Exact inverse of toCommonFrame for the same quadrant: (100, 20) in quadrant 1 becomes (20, -100)
// there and returns here as (100, 20). A change to one switch needs the matching change in the
// other.
Pair fromCommonFrame(const Pair& common, int quadrant) {
    switch (quadrant) {
        case 1:
            return {-common.t, common.s};
        case 2:
            return {-common.s, -common.t};
        case 3:
            return {common.t, -common.s};
        default:
            return common;
    }
}

}  // namespace

OpponentViewRecord blendOpponentViewRecords(const OpponentViewRecord& first,
                                            const OpponentViewRecord& second,
                                            const ObserverTransform& observer, double fraction) {
    // Fields not blended below, the sixteenth word among them, keep the first record's value at
    // every fraction.
    OpponentViewRecord result = first;
    result.cameraSlot = observer;
    for (const std::size_t k : {0, 1, 2, 3, 12, 13, 14}) {
        result.*kWords[k] = blendWord(first.*kWords[k], second.*kWords[k], fraction);
    }
    result.carDistance = blendWord(first.carDistance, second.carDistance, fraction);
    result.opponentLateralWord =
        blendWord(first.opponentLateralWord, second.opponentLateralWord, fraction);

    // The source quadrants come from the two input records, not from result, whose camera slot has
    // already been replaced.
    const int firstQuadrant = quadrantOf(first.cameraSlot);
    const int secondQuadrant = quadrantOf(second.cameraSlot);
    const int observerQuadrant = quadrantOf(observer);
    for (std::size_t k = 0; k < 4; ++k) {
        const Pair a =
            toCommonFrame(static_cast<std::int16_t>(first.*kWords[4 + k]),
                          static_cast<std::int16_t>(first.*kWords[8 + k]), firstQuadrant);
        const Pair b =
            toCommonFrame(static_cast<std::int16_t>(second.*kWords[4 + k]),
                          static_cast<std::int16_t>(second.*kWords[8 + k]), secondQuadrant);
        // Unlike blendWord, this difference is not wrapped: offsets are taken as plain signed
        // distances, and 32 bits hold the widest gap between two of them.
        const Pair common{
            static_cast<std::int32_t>(a.s + std::lround(double(b.s - a.s) * fraction)),
            static_cast<std::int32_t>(a.t + std::lround(double(b.t - a.t) * fraction))};
        const Pair back = fromCommonFrame(common, observerQuadrant);
        result.*kWords[4 + k] = static_cast<std::uint16_t>(back.s);
        result.*kWords[8 + k] = static_cast<std::uint16_t>(back.t);
    }
    return result;
}

}  // namespace tvn
