#include "race/player/player_car_events.h"

#include "common/original_random_generator.h"

namespace tvn::motion {

namespace {

constexpr std::int16_t s16(std::uint16_t v) {
    return static_cast<std::int16_t>(v);
}
constexpr std::uint16_t u16(std::int32_t v) {
    return static_cast<std::uint16_t>(v);
}

// w 0x1BD42, the vertical force word, in the block's copy of w 0x1BD40 .. w 0x1BD46.
constexpr std::size_t kLift = 1;

void liftTerm(const PlayerStepInput& input, std::int32_t x, PlayerInputBlock& state) {
    const std::int32_t v = s16(u16(input.w1BCD0 - input.w1BC60 - x)) >> 3;
    const std::int32_t change = v < -256 ? -512 : v - 256;
    state.w1BD40[kLift] = u16(s16(state.w1BD40[kLift]) - change);
}

// Turns the crash tilt word toward its rest position; true once it is there.
bool tiltTowardRest(const PlayerStepInput& input, std::uint8_t step, PlayerInputBlock& state) {
    const bool negative = (state.b1BBE1 & 0x80) != 0;
    const std::uint8_t rest = negative ? 0xF0 : 0x10;
    if ((state.w1BC00 >> 8) != rest) {
        const auto signedStep = static_cast<std::int8_t>(negative ? -step : step);
        state.w1BC00 = u16(state.w1BC00 + (signedStep * 0xEE00) / 256);
    }
    state.w1BCE8 = u16(state.w1BC00 - 32 * input.w1BC5C);
    state.w1BD26 = 0;
    return (state.w1BC00 >> 8) == rest;
}

void stepCrashSequence(const PlayerStepInput& input, PlayerInputBlock& state) {
    std::uint8_t& k = state.b1BBDF;
    if (k == 0) {
        return;
    }
    if (k >= 230) {
        if (input.b57C3C != 0 && (state.b1BBC4 & 0x80) != 0 && (input.b1BBE0 & 0x80) != 0 &&
            input.b1BB1D == input.b1BB1C) {
            const auto doubled = static_cast<std::uint8_t>(input.b1BBE0 << 1);
            if (((doubled ^ state.b1BBE1) & 0x80) == 0) {
                state.b1BBE1 = static_cast<std::uint8_t>(state.b1BBE1 - 128);
            }
        }
        state.w1BC00 = (state.b1BBE1 & 0x80) != 0 ? 0xD400 : 0x2C00;
        --k;
    } else if (k == 229) {
        tiltTowardRest(input, 0, state);
        liftTerm(input, 768, state);
        const std::uint16_t u = u16(input.w1BCD0 - input.w1BC60);
        if (s16(u16(u - 256)) >= 0) {
            --k;
        }
    } else if (k == 228) {
        liftTerm(input, 1024, state);
        if (tiltTowardRest(input, 255, state)) {
            const std::uint8_t drawn = stepOriginalRandom(state.l625A2, state.b625A6);
            k = static_cast<std::uint8_t>((drawn & 0x1F) | 0xA0);
            state.b5E65B = static_cast<std::uint8_t>(((state.b1BBC4 >> 3) & 0x10) | 0x2C);
            if ((input.b1CA22 & 0x80) == 0) {
                k = 140;  // no opponent
            }
            if (input.b1CA22 != 0) {
                state.b1BB74 = 50;
            }
            state.b1BB8E = 128;
            state.b5E65A = 4;
        }
    } else {
        tiltTowardRest(input, 0, state);
        liftTerm(input, 512, state);
        if (static_cast<std::int8_t>(input.b1BBCD) >= 0 && k > 1) {
            --k;
        }
        if ((state.b1BBC4 != 0 && input.b1BB70 == 0) || (state.b1BBC4 == 0 && (k & 0x80) == 0)) {
            k = 0;
            state.b1BBC4 = 0x80;
            state.b1BB9C = 0;
            state.b1BB8E = 0;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> stepCarEvents(const PlayerStepInput& input, std::uint16_t peak,
                                        std::uint8_t hardLandings, PlayerInputBlock& state) {
    stepCrashSequence(input, state);
    std::vector<std::uint8_t> cues;
    state.w1BD40[3] = state.w1BD40[2];  // w 0x1BD46 := w 0x1BD44
    if (state.b63EE0 != 0) {
        --state.b63EE0;
    }
    if (state.b1BB46 != 0) {
        state.b1BB46 = 0;
        const std::int32_t left = s16(state.w1BBEE) - s16(state.w1BD58);
        state.w1BBEE = u16(left < 0 ? 0 : left);
        const std::int16_t loss = static_cast<std::int16_t>(s16(state.w1BD56) >> 4);
        state.w1BD76 = u16(state.w1BD76 - loss);
        state.w1BD78 = u16(state.w1BD78 - loss);
        state.w1BD7A = u16(state.w1BD7A - loss);
        state.w1BD40[0] = u16(state.w1BD40[0] + state.w1BD54);
        state.w1BD40[1] = u16(state.w1BD40[1] + state.w1BD56);
        state.w1BD40[2] = u16(state.w1BD40[2] + state.w1BD58);
        state.w1BD54 = 0;
        state.w1BD56 = 0;
        state.w1BD58 = 0;
        if (state.b63EE0 == 0) {
            state.b63EE0 = 5;
            cues.push_back(kCollisionCue);
        }
    }
    if (state.b620B6 != 0) {
        --state.b620B6;
    }
    if (hardLandings != 0) {
        const unsigned high = peak >> 8;
        if (peak < 1792) {
            state.b1B705 = 28;
        } else if ((high & 63) < 16) {
            state.b1B705 = static_cast<std::uint8_t>(high * 4);
        } else {
            state.b1B705 = 64;
        }
        if (state.b620B6 == 0) {
            cues.push_back(kHardLandingCue);
            state.b620B6 = 5;
        }
    }
    return cues;
}

}  // namespace tvn::motion
