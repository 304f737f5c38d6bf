/*
 * Advances a three-wheel suspension by one step. stepSuspension steps each wheel's spring against
 * the ground under it, averages the springs, and has the wheel compressions turned into force
 * words scaled by that average. All results stay in SuspensionState. The average must exist before
 * the forces are spread, and the pitch adjustment for a car off the ground runs last, because it
 * tests the average spring and subtracts the pitch source just computed.
 */
#include "race/player/player_suspension.h"

#include <algorithm>

#include "common/wrap.h"

namespace tvn::motion {

namespace {

// Widening to 32 bits before negating lets -32768 come out as 32768.
std::int32_t magnitude16(std::uint16_t v) {
    const std::int32_t value = asSigned16(v);
    return value < 0 ? -value : value;
}

void distributeSuspensionForces(const std::array<std::uint8_t, 128>& v, SuspensionState& state) {
    const std::int32_t a0 = static_cast<std::int32_t>(state.wheels[0].compression);
    const std::int32_t b0 = static_cast<std::int32_t>(state.wheels[1].compression);
    const std::int32_t r0 = static_cast<std::int32_t>(state.wheels[2].compression);
    const std::int32_t m = asSigned16(state.averageSpring);

    state.forceWords[5] = 0;  // w 0x1BD4A
    // The compressions are added and subtracted as longs and wrap as on the original.
    const std::int32_t half = asSigned32(wrap32(std::int64_t{a0} + b0)) >> 1;
    // Front average minus rear, divided by 16: compressions 1600, 1600 and 0 give half = 1600 and
    // a = 100.
    const std::uint16_t a = wrap16(asSigned32(wrap32(std::int64_t{half} - r0)) >> 4);
    const std::uint16_t biased = wrap16(a - 0x8000);
    state.forceWords[6] = biased;  // w 0x1BD4C
    // The cap at 255 keeps c >> 1 inside the 128-entry table; g is capped below for the same
    // reason.
    const std::int32_t c = std::min(magnitude16(a), 255);
    const std::int32_t d = v[c >> 1];
    const std::uint16_t e = wrap16(asSigned32(wrap32(std::int64_t{a0} - b0)) >> 3);
    state.forceWords[4] = e;  // w 0x1BD48
    const std::int32_t g = std::min(magnitude16(e), 255);
    // Two byte-sized factors multiplied and shifted by 8 give at most 254, so l * 128 and c * 128
    // still fit a signed 16-bit word.
    const std::int32_t h = (v[g >> 1] * d) >> 8;
    const std::int32_t l = (g * d) >> 8;

    const std::int32_t lateral = asSigned16(e) < 0 ? -(l * 128) : l * 128;
    state.forceWords[0] = wrap16((m * lateral) >> 15);  // w 0x1BD40
    state.forceWords[1] = wrap16((h * m * 128) >> 15);  // w 0x1BD42
    // Subtracting 0x8000 inverted the sign bit, so a set bit here means a was zero or positive: a
    // = 100 gives biased 0x8064 and along = +12800.
    const bool highNegative = (biased & 0x8000) != 0;
    const std::int32_t along = highNegative ? c * 128 : -(c * 128);
    state.forceWords[2] = wrap16((m * along) >> 15);  // w 0x1BD44

    state.forceBytes[0] = static_cast<std::uint8_t>(l);
    state.forceBytes[2] = static_cast<std::uint8_t>(h);
    state.forceBytes[4] = static_cast<std::uint8_t>(c);
    state.b1BB1A = static_cast<std::uint8_t>(c);
    // Keeps the low byte of the product whose high byte is l.
    state.b1BB1B = static_cast<std::uint8_t>(g * d);
    state.b1BB2B = static_cast<std::uint8_t>(g);
    state.b1BB2C = static_cast<std::uint8_t>(d);
    state.b1BB2D = v[g >> 1];
    state.b1BBBB = static_cast<std::uint8_t>(biased >> 8);
}

void dropNoseInTheAir(const SuspensionInputs& inputs, SuspensionState& state) {
    if (state.averageSpring != 0 || inputs.crashCounter != 0) {
        return;
    }
    std::int32_t base = 0;
    if ((inputs.pitch & 0x8000) != 0) {
        if (inputs.originalTrack == 4) {
            base = -8;
        } else if (inputs.originalTrack == 7) {
            base = -128;
        } else {
            return;
        }
    } else {
        base = inputs.pitch < 4096 ? -128 : -256;
    }
    // With pitch 0 and a pitch source of 0, base is -128 and t becomes -128.
    const std::uint16_t t = wrap16(base - asSigned16(state.pitchSource));
    const std::uint8_t rateHigh = static_cast<std::uint8_t>(inputs.pitchRate >> 8);
    // A high byte of 0xFF covers rates from -256 to -1, so once the pitch rate is below -256 the
    // pitch source is left alone.
    if (asSigned16(t) < 0 && ((rateHigh & 0x80) == 0 || rateHigh == 0xFF)) {
        state.pitchSource = t;
    }
}

}  // namespace

void stepSuspension(const SuspensionInputs& inputs,
                    const std::array<std::uint8_t, 128>& responseTable, SuspensionState& state) {
    // Only the low byte of the peak is cleared; the high byte survives from the previous step. The
    // three wheels then share this record in turn.
    state.shared.peak &= 0xFF00;
    state.shared.hardLandings = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        WheelSpringInputs wheel;
        wheel.groundHeight = inputs.groundHeights[i];
        wheel.wheelHeight = inputs.wheelHeights[i];
        wheel.rideHeight = inputs.rideHeight;
        wheel.springBase = inputs.springBase;
        wheel.paceBorrow = inputs.paceBorrow;
        wheel.impactLimit = inputs.impactLimit;
        stepWheelSpring(wheel, state.wheels[i], state.shared);
    }
    const std::int32_t s0 = asSigned16(state.wheels[0].spring);
    const std::int32_t s1 = asSigned16(state.wheels[1].spring);
    const std::int32_t s2 = asSigned16(state.wheels[2].spring);
    // The sum wraps to 16 bits before it is halved: 20000 + 20000 becomes -25536, then -12768.
    state.frontSpring = wrap16(asSigned16(wrap16(s0 + s1)) >> 1);
    // The rear spring weighs as much here as both front springs together.
    state.averageSpring = wrap16(asSigned16(wrap16(asSigned16(state.frontSpring) + s2)) >> 1);

    distributeSuspensionForces(responseTable, state);

    const std::int16_t r = asSigned16(wrap16(s0 - s1));
    const std::int32_t tripled = magnitude16(wrap16(3 * r));
    const std::int32_t limited = std::min(tripled, 4096);
    // The sign comes from r before tripling, so a wrap in 3 * r cannot flip it: r = -2000 gives
    // 6000, capped to -4096.
    state.rollSource = wrap16(r < 0 ? -limited : limited);
    state.pitchSource = wrap16(asSigned16(state.frontSpring) - s2);
    // Nonzero exactly when the average spring is nonzero, but not limited to 0 and 1: 0x0120 gives
    // 0x21.
    state.onGround =
        static_cast<std::uint8_t>((state.averageSpring >> 8) | (state.averageSpring & 0xFF));

    dropNoseInTheAir(inputs, state);
}

}  // namespace tvn::motion
