/*
 * Measures how far the car's yaw is from the heading of its road segment and corrects it by a
 * direct yaw step, a yaw torque or both. followTrackHeading stores error and magnitude in the
 * shared HeadingState before it calls steerTowardTrack, which relies on them.
 */
#include "race/player/player_heading.h"

#include "common/wrap.h"

namespace tvn::motion {

namespace {

// |v| as the original's negate leaves it: -32768 stays 0x8000.
constexpr std::uint16_t magnitudeOf(std::uint16_t v) {
    return asSigned16(v) < 0 ? wrap16(-std::int32_t{asSigned16(v)}) : v;
}

constexpr std::uint16_t withSignOf(std::uint16_t value, std::uint16_t sign) {
    return asSigned16(sign) < 0 ? wrap16(-std::int32_t{value}) : value;
}

constexpr bool negative8(std::uint8_t v) {
    return (v & 0x80) != 0;
}

}  // namespace

void steerTowardTrack(std::uint16_t speedWord, HeadingState& state) {
    const std::uint16_t e = state.error;
    const std::uint16_t u = state.magnitude;
    // Bit 7 of this byte is the sign of the error.
    state.turnSide = static_cast<std::uint8_t>(e >> 8);
    if (u >= 256 && asSigned16(wrap16(u - 7680)) >= 0) {
        // Far off the road's heading: the yaw snaps by the excess alone.
        state.yaw = wrap16(state.yaw + withSignOf(wrap16(u - 7680), e));
        return;
    }
    const std::uint8_t k = u >= 256 ? std::uint8_t{255} : static_cast<std::uint8_t>(u);
    state.b1BB1A = k;
    std::uint16_t n = wrap16(magnitudeOf(speedWord) + 2560);
    if (asSigned16(n) < 0) {
        n = 0x7F00;
    }
    // The step grows with error and speed: speed 5632 and error 100 give 8192 * 100 >> 15 = 25.
    // The caps on n and k keep it within a byte, and it is at least 1.
    std::uint8_t t = wrap8((std::uint32_t{n} * k) >> 15);
    if (t == 0) {
        t = 1;
    }
    state.yaw = wrap16(state.yaw + withSignOf(t, e));
}

void followTrackHeading(const TrackTables& tables, const HeadingInputs& inputs,
                        HeadingState& state) {
    state.segment = inputs.carSegment;
    state.geometry = loadSegmentGeometry(tables, state.segment);
    // Points into the state, so the reload below also changes what g reads.
    const SegmentGeometry* g = &state.geometry;

    std::uint16_t bias = inputs.bias[0];
    if ((g->linkByte & 0x80) != 0) {
        bias =
            negative8(g->reversedFlag) != negative8(g->endFlag) ? inputs.bias[2] : inputs.bias[1];
    }
    // The reversed flag's bit 7 lands on the sign bit and flips it in the heading difference.
    const std::uint16_t raw =
        static_cast<std::uint16_t>((g->reversedFlag << 8) | inputs.headingLow);
    const std::uint16_t e = wrap16((raw ^ wrap16(inputs.roadDirection - state.yaw)) + bias);
    state.error = e;
    const std::uint16_t u = magnitudeOf(e);
    state.magnitude = u;
    state.scaled = u < 2048 ? wrap16(u << 4) : std::uint16_t{0x7FFF};

    // Point 9 of 10 switches to the next segment, point 8 does not. The error above still belongs
    // to the car's own segment, while the flags and shape byte below come from the new one.
    if (wrap8(g->pointCount - inputs.progressPoint) < 2) {
        // Near the segment's end the next segment's heading is followed.
        state.segment = wrap8((state.segment + 1) % tables.segmentCount);
        state.geometry = loadSegmentGeometry(tables, state.segment);
    }

    std::uint8_t d = state.turnSide;
    const std::uint8_t f = static_cast<std::uint8_t>(g->endFlag ^ g->reversedFlag);
    state.sideFlip = f;
    const bool curved = (g->linkByte & 0x80) != 0;
    std::uint8_t factor = 0;
    if (d == 0 && !curved) {
        steerTowardTrack(inputs.speedWord, state);
        state.yawTorque =
            inputs.onGround != 0 ? wrap16(-std::int32_t{asSigned16(inputs.yawRate)}) : 0;
        return;
    }
    if (d == 0) {
        factor = g->shapeByte24;
        state.turnSide = f;
        d = f;
    } else {
        factor = g->shapeByte24;
        // Bit 7 is clear when turn side and error have the same sign.
        state.b1BB1B = static_cast<std::uint8_t>(d ^ (e >> 8));
        const bool towardRoad = !negative8(state.b1BB1B);
        const auto scaledHigh = static_cast<std::uint8_t>(state.scaled >> 8);
        if (curved) {
            if (negative8(f) != negative8(d)) {
                state.turnSide = f;
                factor = wrap8(factor - 35);
                d = f;
            } else {
                // Shape byte 60 with error 512 toward the road gives 60 + 45 + 32 = 137; a turn
                // against the curve gives 60 - 35 = 25.
                factor = wrap8(factor + 45 + (towardRoad ? scaledHigh : 0));
            }
        } else if (towardRoad) {
            factor = wrap8(factor + scaledHigh);
        }
    }
    state.b1BB1A = factor;
    std::int32_t p = (std::int32_t{asSigned16(inputs.speedWord)} * factor) >> 8;
    if (negative8(d)) {
        p = -p;
    }
    const std::int32_t q = p >> 3;
    // From 7680 up the call takes only its snap branch, so b1BB1A keeps the factor.
    if (u > 7679) {
        steerTowardTrack(inputs.speedWord, state);
    }
    // Subtracting the current rate makes q the target yaw rate; in the air there is no torque.
    state.yawTorque =
        inputs.onGround != 0 ? wrap16(q - asSigned16(inputs.yawRate)) : std::uint16_t{0};
}

}  // namespace tvn::motion
