/*
 * Computes the forces and rotation of the player car for one tick in 16-bit fixed point. Tyre grip
 * limits thrust and side force in the car's frame, the transform turns such a force into world
 * axes, rolling resistance subtracts drag from a force, and the angular step updates torques, then
 * rates, then angle terms. Sums wrap to 16 bits, so the signed views and shifts are part of the
 * result.
 */
#include "race/player/player_drive_steps.h"
#include "common/wrap.h"

#include <algorithm>

namespace tvn::motion {

namespace {

// Treats the coefficient as a signed fraction of 32768: 1000 times 0x4000 gives 500. The shift
// rounds down, so -1 times 0x4000 gives -1, not 0.
std::int32_t term(std::uint16_t value, std::uint16_t coefficient) {
    return (std::int32_t{asSigned16(value)} * asSigned16(coefficient)) >> 15;
}

std::uint16_t withSignOf(std::uint16_t value, std::uint16_t sign) {
    return asSigned16(sign) < 0 ? wrap16(-std::int32_t{value}) : value;
}

}  // namespace

void applyTyreGrip(const TyreGripInputs& inputs, TyreGrip& grip) {
    // Off the ground the limit is 0, which clears the thrust and takes the sliding branch below.
    const std::uint16_t limit = inputs.onGround != 0 ? wrap16(2 * asSigned16(inputs.w1BD42)) : 0;
    grip.vertical = wrap16(inputs.w1BD42 + inputs.gravity[1]);
    std::uint16_t a = grip.thrust;
    const std::uint16_t either = a | inputs.speedWord;
    // Reduces thrust only when neither word is negative and the thrust's low byte is not zero.
    // Thrust 0x1234 at speed 0x2000 loses 0x32 and becomes 0x1202.
    if ((either & 0x8000) == 0 && (a & 0xFF) != 0) {
        a = wrap16(a - (either >> 8));
    }
    if (magnitude(a) >= limit) {
        a = withSignOf(limit, a);
    }
    grip.thrust = a;
    grip.along = wrap16(inputs.gravity[2] + inputs.w1BD44 + a);
    const std::uint16_t f = wrap16(inputs.suspensionWords + inputs.gravity[0]);
    // Below the limit the grip cancels the whole side velocity and the gravity term drops out;
    // otherwise it opposes it by the limit alone. With limit 1000, f 200 and side velocity 3000,
    // the result is -800 and the car slides.
    if (magnitude(wrap16(f - inputs.sideVelocity)) < limit) {
        grip.lateral = wrap16(inputs.suspensionWords - inputs.sideVelocity);
        grip.sliding = 0;
    } else {
        grip.lateral = wrap16(f - withSignOf(limit, inputs.sideVelocity));
        grip.sliding = 128;
    }
}

std::array<std::uint16_t, 3> transformForcesToWorld(std::uint16_t a, std::uint16_t b,
                                                    std::uint16_t c, const MotionCoefficients& k,
                                                    const MotionSelectors& s) {
    // Each product is shifted before the sum; adding first would change the low bits.
    auto row = [&](int i) {
        return wrap16(term(b, k.at(s[12 + i])) + term(a, k.at(s[9 + i])) +
                      term(c, k.at(s[15 + i])));
    };
    return {row(0), row(1), row(2)};
}

void applyRollingResistance(const RollingResistanceInputs& inputs,
                            std::array<std::uint16_t, 3>& force) {
    const auto high = static_cast<std::int8_t>(inputs.w1BD46 >> 8);
    // The complement is one less than the true magnitude, so 3 passes the test below but -3 does
    // not.
    const int highMagnitude = high < 0 ? ~high : high;
    std::int32_t factor = 0;
    int shift = 0;
    if (inputs.onGround != 0 && (highMagnitude > 2 || (inputs.offTrack & 0x80) != 0)) {
        // Drag is 3/16 of the velocity: 1600 gives 300. The next branch, with shift 3, gives 75.
        factor = 0x6000;
        shift = 1;
    } else if ((inputs.onGround != 0 && inputs.thrustBlock != 0) || inputs.crashCounter != 0) {
        factor = 0x6000;
        shift = 3;
    } else {
        // Using the largest velocity component makes drag grow with the square of speed: 8192
        // gives 32, or 22 after the 2560 reduction.
        factor =
            std::max({magnitude(inputs.carFrameVelocity[0]), magnitude(inputs.carFrameVelocity[1]),
                      magnitude(inputs.carFrameVelocity[2])});
        if (static_cast<std::int8_t>(inputs.alongside) < 0 && (inputs.leadByte & 0x80) == 0) {
            factor = std::max(0, factor - 2560);
        }
        shift = 5;
    }
    for (int i = 0; i < 3; ++i) {
        const std::int32_t drag =
            ((std::int32_t{asSigned16(inputs.velocity[i])} * factor) >> 16) >> shift;
        force[i] = wrap16(asSigned16(force[i]) - drag);
    }
}

void integrateAngularMotion(const AngularInputs& inputs, const MotionCoefficients& c,
                            const MotionSelectors& s, AngularMotion& motion) {
    // Damping uses the rate from before this tick, so the torques must be computed before the
    // rates change.
    std::int32_t pitchTorque = asSigned16(inputs.pitchSource) - (asSigned16(motion.pitchRate) >> 4);
    if (inputs.onGround != 0) {
        pitchTorque += asSigned16(inputs.along) >> 2;
    }
    motion.pitchTorque = wrap16(pitchTorque);
    motion.rollTorque = wrap16(asSigned16(inputs.rollSource) - (asSigned16(motion.rollRate) >> 4));
    motion.pitchRate = wrap16(motion.pitchRate + damp(asSigned16(motion.pitchTorque)));
    motion.yawRate = wrap16(motion.yawRate + damp(asSigned16(motion.yawTorque)));
    motion.rollRate = wrap16(motion.rollRate + damp(asSigned16(motion.rollTorque)));

    const std::uint16_t yawTerm =
        wrap16(term(motion.yawRate, c.at(s[21])) + term(motion.pitchRate, c.at(s[19])));
    motion.angleTerms[1] = yawTerm;
    motion.angleTerms[0] =
        wrap16(term(motion.yawRate, c.at(s[20])) + term(motion.pitchRate, c.at(s[18])));
    // Needs the finished yaw term and the updated roll rate.
    motion.angleTerms[2] = wrap16(term(yawTerm, c[4]) + asSigned16(motion.rollRate));
}

}  // namespace tvn::motion
