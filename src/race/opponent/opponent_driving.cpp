/*
 * Advances the opponent car by one step in a fixed order: segment geometry, suspension, manoeuvre,
 * throttle, speed and progress. The ground flag set by the suspension decides whether manoeuvres,
 * throttle and slope apply, and the countdown kept by the manoeuvres lowers the throttle. The
 * results pass from step to step through OpponentState, mostly as 16-bit words that wrap and are
 * read through asSigned16 where the sign counts.
 */
#include "race/opponent/opponent_driving.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "common/original_random_generator.h"
#include "common/wrap.h"

namespace tvn {

namespace opponent {

// Guards the table lookups of the later steps: skill indexes skillFlags, the segment indexes
// segmentSpeed, and a count of zero would make the modulo in advanceOpponentProgress divide by
// zero.
void checkDrivingDomain(const OpponentInputs& inputs, const OpponentTrackData& track,
                        const OpponentState& state) {
    const std::uint8_t count = track.progress.tables.segmentCount;
    if (inputs.skill >= track.skillFlags.size() || count == 0 ||
        count > track.segmentSpeed.size() || state.opponentSegment >= count) {
        throw std::out_of_range("Opponent driving data outside original valid domain");
    }
}

// Keeps 238/256 of a value, rounding downwards: 100 gives 92, while -1 stays -1 and so never fades
// to zero.
std::int16_t damp(std::int32_t v) {
    return asSigned16(wrap16((v * 238) >> 8));
}

namespace {

std::uint8_t step(OpponentState& state) {
    return stepOriginalRandom(state.randomState, state.randomOutput);
}

// Brings the higher of two heights down to `limit` above the lower one; true when it had to.
bool limitSpread(std::uint16_t& a, std::uint16_t& b, std::int32_t limit) {
    // With a limit of 368, heights 500 and 100 differ by 400, so the higher one drops by 32 to
    // 468.
    const std::int32_t d = asSigned16(wrap16(asSigned16(a) - asSigned16(b)));
    if (d > limit) {
        a = wrap16(asSigned16(a) - (d - limit));
        return true;
    }
    if (-d > limit) {
        b = wrap16(asSigned16(b) - (-d - limit));
        return true;
    }
    return false;
}

void settleOpponentHeights(const OpponentTrackData& track, OpponentState& state) {
    auto& h = state.heights;
    auto& v = state.verticalSpeeds;
    state.progress.segmentX = 368;
    // s is the higher of the first two heights, 0 on a tie; the third is held to within 368 of
    // that one.
    const std::size_t s = asSigned16(h[0]) < asSigned16(h[1]) ? 1 : 0;
    state.progress.segmentZ =
        static_cast<std::uint16_t>((state.progress.segmentZ & 0xFF00) | (2 * s));
    if (limitSpread(h[s], h[2], 368)) {
        const std::int32_t m = (asSigned16(v[0]) + asSigned16(v[1])) >> 1;
        // v[2] is averaged first and its new value feeds the other two: speeds 40, 40 and 0 become
        // 30, 30 and 20.
        v[2] = wrap16((m + asSigned16(v[2])) >> 1);
        v[0] = v[1] = wrap16((asSigned16(v[2]) + m) >> 1);
    }
    // With no wheel loaded, the settling words are added until the higher front point outpaces the
    // third by 16 or more.
    if (state.opponentGroundFlag == 0 && asSigned16(v[s]) - asSigned16(v[2]) < 16) {
        for (std::size_t i = 0; i < 3; ++i) {
            v[i] = wrap16(v[i] + track.settlingWords[i]);
        }
    }
}

}  // namespace

void stepOpponentSuspension(const OpponentInputs& inputs, const OpponentTrackData& track,
                            OpponentState& state) {
    const SegmentGeometry& g = state.progress.geometry;
    auto& h = state.heights;
    auto& v = state.verticalSpeeds;
    const auto& t = state.trackHeights;
    auto& previous = state.previousCompressions;
    auto& load = state.springLoads;
    auto& terms = state.springTerms;

    // The base is added before the clamp and taken off the load after it, so a wheel at rest at
    // zero gap carries no net load.
    const std::int32_t base = negative(g.linkByte) ? 0x7C : 0x28;
    state.progress.segmentZ = static_cast<std::uint16_t>(base);
    // Starts from a real gap and not from zero, so that three negative gaps still yield the
    // largest of them.
    std::int32_t largest = asSigned16(wrap16(asSigned16(t[0]) - asSigned16(h[0])));
    bool loaded = false;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::int32_t gap = asSigned16(wrap16(asSigned16(t[i]) - asSigned16(h[i])));
        largest = std::max(largest, gap);
        // With base 40, a gap of 10 and a previous value of 40, f is 50, the rate 10, l 60 and the
        // load 20. Far off the ground f stays at -96, l is 0 and the load is a steady -40 that
        // pulls the wheel down.
        const std::int32_t f = std::max<std::int32_t>(asSigned16(wrap16(gap + base)), -96);
        const std::int32_t rate = (asSigned16(wrap16(f - asSigned16(previous[i]))) * 276) >> 8;
        const std::int32_t l = std::clamp<std::int32_t>(asSigned16(wrap16(f + rate)), 0, 1023);
        loaded = loaded || l != 0;
        load[i] = wrap16(l - base);
        previous[i] = wrap16(f);
    }
    state.largestCompression = wrap16(largest);
    state.opponentGroundFlag = loaded ? 0x80 : 0x00;

    const std::int32_t f0 = asSigned16(load[0]), f1 = asSigned16(load[1]), f2 = asSigned16(load[2]);
    // Each wheel takes six eighths of its own load and one eighth of each other's: loads 80, 0 and
    // 0 give 60, 10 and 10.
    terms[0] = wrap16((f1 + f2 + 6 * f0) >> 3);
    terms[1] = wrap16((f2 + 6 * f1 + f0) >> 3);
    terms[2] = wrap16((f1 + 6 * f2 + f0) >> 3);

    // A skilled opponent hops now and then when its rear wheel is nearly unloaded.
    const auto inSmallRange = [](std::uint16_t w) {
        return asSigned16(w) >= 0 && asSigned16(w) <= 3;
    };
    if ((track.skillFlags[inputs.skill] & 0x04) != 0 && inSmallRange(terms[2]) &&
        inSmallRange(v[2])) {
        // One draw in sixteen on average. The generator moves on only when the conditions above
        // hold, and the manoeuvres draw from the same sequence, so an extra draw here would change
        // them too.
        if ((step(state) & 0x0F) == 0) {
            v[2] = 160;
        }
    }
    for (std::size_t i = 0; i < 3; ++i) {
        // The speed is updated before the height uses it: a term of 100 on a resting wheel gives
        // speed 92 and raises it by 42.
        v[i] = wrap16(asSigned16(v[i]) + damp(asSigned16(terms[i])));
        h[i] = wrap16(asSigned16(h[i]) + (damp(asSigned16(v[i])) >> 1));
    }

    state.progress.segmentX = 296;
    state.progress.segmentZ &= 0xFF00;
    // The first two heights are brought together before settleOpponentHeights, which measures the
    // third against the higher of them.
    if (limitSpread(h[0], h[1], 296)) {
        v[0] = v[1] = wrap16((asSigned16(v[0]) + asSigned16(v[1])) >> 1);
    }
    settleOpponentHeights(track, state);

    // The single third height is split into two corners by half the tilt of the first two: heights
    // 100, 140 and 120 give k = 20 and corners 180, 180, 220 and 220.
    const std::int32_t k = (asSigned16(h[1]) - asSigned16(h[0])) >> 1;
    state.bodyHeights[0] = wrap16(asSigned16(h[0]) + 80);
    state.bodyHeights[2] = wrap16(asSigned16(h[1]) + 80);
    state.bodyHeights[3] = wrap16(asSigned16(h[2]) + k + 80);
    state.bodyHeights[1] = wrap16(asSigned16(h[2]) - k + 80);
}

void updateOpponentSpeed(OpponentState& state) {
    const SegmentGeometry& g = state.progress.geometry;
    state.b1BB18 = 0;
    state.b1BB19 = 0;
    state.progress.quadrantByte = 0;
    std::int32_t drag = 0;
    const bool grounded = state.opponentGroundFlag != 0;
    // From 0x8000 on, drag and throttle loss are skipped and the bytes cleared above stay zero.
    if (state.opponentSpeed < 0x8000) {
        const std::int32_t s = state.opponentSpeed >> 8;
        std::int32_t c = state.opponentSpeed >> 7;
        // Alongside the player and behind it: less drag, so the opponent can pull level.
        if (negative(state.alongside) && negative(state.leadByte)) {
            // At speed 0x4000 c falls from 128 to 108, and with s = 64 the drag falls from 128 to
            // 108.
            c = std::max(c - 20, 0);
        }
        const std::int32_t product = c * s;
        state.progress.factorByte = wrap8(c);
        state.progress.workByte = wrap8(product);
        state.b1BB19 = wrap8(product >> 6);
        state.progress.quadrantByte = state.b1BB19;
        state.b1BB18 = wrap8(product / 16384);
        drag = product >> 6;
        // Only a driving throttle loses force, a braking one is left alone. At s = 64 the loss is
        // 64, or 163 when the link byte is negative.
        if (grounded && asSigned16(state.opponentThrottle) >= 0) {
            const std::int32_t loss = negative(g.linkByte) ? 2 * s + 35 : s;
            state.opponentThrottle = wrap16(asSigned16(state.opponentThrottle) - loss);
        }
    }
    std::int32_t a = asSigned16(state.opponentThrottle) - drag;
    if (grounded) {
        const auto& t = state.trackHeights;
        const std::int32_t m = ((asSigned16(t[0]) + asSigned16(t[1])) >> 1) & 0x7FFF;
        const std::int32_t r = m - asSigned16(t[2]);
        // The slope is about five eighths of the difference: 64 gives 40. From 512 on the gradient
        // is fixed at 510, which gives 318.
        const std::int32_t gradient = std::abs(r) < 512 ? std::abs(r) : 510;
        const std::int32_t slope = (gradient >> 3) + (gradient >> 1);
        a += r < 0 ? -slope : slope;
    }
    const std::int32_t speed = std::int32_t{state.opponentSpeed} + damp(a);
    // Braking stops at zero, since a negative result would wrap to a very high speed.
    state.opponentSpeed = speed < 0 ? 0 : wrap16(speed);
}

void advanceOpponentProgress(const OpponentTrackData& track, OpponentState& state) {
    const SegmentGeometry& g = state.progress.geometry;
    state.progress.factorByte = g.shapeByte23;
    const std::uint32_t q = (std::uint32_t{state.opponentSpeed} * g.shapeByte23 * 128u) >> 15;
    const std::uint16_t l = wrap16(damp(static_cast<std::int32_t>(q)));
    // The low five bits of l are 32nds of a progress unit, and the fraction counts 256ths. For l =
    // 100, progress gains 3 and the fraction 32, with a carry when it passes 255.
    const unsigned fraction = state.progressFraction + (l & 31u) * 8u;
    state.progressFraction = wrap8(fraction);
    const unsigned carry = fraction > 255 ? 1 : 0;
    state.opponentProgress = wrap16(state.opponentProgress + (l >> 5) + carry);
    // The high byte of the progress is the point within the segment. With 10 points, 0x0A20
    // becomes 0x0020 in the next segment, and the last segment leads back to 0. The loaded
    // geometry stays that of the old segment until the next step.
    if ((state.opponentProgress >> 8) >= g.pointCount) {
        state.opponentProgress = wrap16(state.opponentProgress - g.pointCount * 256);
        state.opponentSegment =
            wrap8((state.opponentSegment + 1) % track.progress.tables.segmentCount);
    }
}

}  // namespace opponent

namespace {

void stepManoeuvres(const OpponentInputs& inputs, const OpponentTrackData& track,
                    OpponentState& state) {
    const SegmentGeometry& g = state.progress.geometry;
    state.steerLeft = 0;
    state.steerRight = 0;
    state.manoeuvreOverride = 0;
    std::uint8_t n = state.manoeuvreCountdown;
    if (n != 0) {
        // The countdown stands still while bit 7 of playerControl is set, and the same pattern
        // entry is then used again.
        if (!negative(inputs.playerControl)) {
            state.manoeuvreCountdown = --n;
        }
        // The pattern is read backwards as n falls: phase 16 starts at entry 15 and phase 8 at
        // entry 7, half a pattern apart.
        const std::size_t p = (state.manoeuvrePhase + n) & 15u;
        // The sign picks the side and the size the amount: an entry of -3 gives steerRight 3.
        const auto t = static_cast<std::int8_t>(track.manoeuvrePattern[p]);
        if (t >= 0) {
            state.steerLeft = static_cast<std::uint8_t>(t);
        } else {
            state.steerRight = wrap8(-t);
        }
        state.manoeuvreOverride = track.manoeuvrePattern[(p + 5) & 15u];
    } else if (!negative(track.segmentSpeed[state.opponentSegment]) && !negative(state.leadByte) &&
               !negative(g.linkByte)) {
        // The timer still holds the value from the last call, whose bit 7 is that of the link byte
        // then, so a phase is chosen just after leaving a negative link byte.
        if (negative(state.manoeuvreTimer)) {
            state.manoeuvrePhase = (state.manoeuvreTimer & 0x40) != 0 ? 16 : 8;
        }
        state.progress.workByte = static_cast<std::uint8_t>(
            stepOriginalRandom(state.randomState, state.randomOutput) & 0x1F);
        // The draw is 0 to 31, so a skill of 7 starts a manoeuvre on 8 values out of 32.
        if (static_cast<std::int8_t>(inputs.skill) >= state.progress.workByte) {
            state.manoeuvreCountdown = 16;
        }
    }
    // Written last, because the phase choice above needs the previous value.
    state.manoeuvreTimer = static_cast<std::uint8_t>(((g.reversedFlag >> 1) & 0x7F) ^ g.linkByte);
}

void stepThrottle(const OpponentInputs& inputs, const OpponentTrackData& track,
                  OpponentState& state) {
    // Off the ground there is no drive, and the target speed and throttle state keep their last
    // values.
    if (state.opponentGroundFlag == 0) {
        state.opponentThrottle = 0;
        return;
    }
    // The 25 comes off the low byte alone: 0x40 becomes 0x27 and the high byte is untouched.
    const std::uint8_t low =
        state.manoeuvreCountdown != 0 ? wrap8(inputs.throttleLow - 25) : inputs.throttleLow;
    const std::int32_t e = asSigned16(static_cast<std::uint16_t>((inputs.throttleHigh << 8) | low));
    const std::uint8_t targetByte = track.segmentSpeed[state.opponentSegment];
    const bool targetNegative = negative(targetByte);
    std::uint8_t t = targetByte;
    // Bit 7 exempts a segment from the speed cap and is then masked off, so 0xC0 is a target of 64
    // whatever the cap.
    if (!targetNegative) {
        t = std::min(t, track.speedCap);
    }
    t &= 0x7F;
    state.targetSpeed = t;
    const std::int32_t s = state.opponentSpeed >> 8;

    std::int32_t throttle = e;
    if (s > t) {
        // With a target of 60, a speed of 70 brakes with -e and a speed of 80 with -2e.
        const std::int32_t over = s - t;
        if (over <= 13) {
            throttle = -e;
            state.throttleState = 128;
        } else if (targetNegative || over <= 127) {
            throttle = -2 * e;
            state.throttleState = 128;
        } else if (over <= 253) {
            throttle = -2 * e;
            state.throttleState = 0;
        } else {
            throttle = -e;
            state.throttleState = 128;
        }
    } else if (s < t) {
        // The state keeps the throttle from flickering near the target. With target 60 and state
        // 128, speed 58 holds e; at 57 the throttle doubles and the state clears, so it stays
        // doubled until 60 is reached and sets 128 again.
        if (targetNegative || state.throttleState == 0) {
            throttle = 2 * e;
        } else if (t - s > 2) {
            throttle = 2 * e;
            state.throttleState &= 0x7F;
        }
    } else {
        state.throttleState = 128;
    }
    state.opponentThrottle = wrap16(throttle);
}

}  // namespace

void stepOpponent(const OpponentInputs& inputs, const OpponentTrackData& track,
                  OpponentState& state) {
    // A paused or held race returns before anything changes, the random state included.
    if (inputs.play == 0 || inputs.hold != 0) {
        return;
    }
    opponent::checkDrivingDomain(inputs, track, state);
    state.progress.geometry = loadSegmentGeometry(track.progress.tables, state.opponentSegment);
    opponent::stepOpponentSuspension(inputs, track, state);
    // When this is skipped, the steering values and the countdown stay as the last manoeuvre step
    // left them.
    if (state.opponentGroundFlag != 0 && inputs.mode == 0) {
        stepManoeuvres(inputs, track, state);
    }
    stepThrottle(inputs, track, state);
    opponent::updateOpponentSpeed(state);
    opponent::advanceOpponentProgress(track, state);
}

}  // namespace tvn
