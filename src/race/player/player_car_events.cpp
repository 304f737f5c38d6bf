/*
 * Steps the crash sequence and the collision and landing events of the player's car, and returns
 * the cues they raise. crashCounter is both phase and timer: 230 and up tips the car, 229 lifts
 * it, 228 turns it to rest, and lower values wait for release. The crash step runs first, then
 * pending impulses between the two cars are applied. Countdowns in the shared state space the cues
 * out.
 */
#include "race/player/player_car_events.h"

#include "common/original_random_generator.h"
#include "common/wrap.h"

namespace tvn::motion {

namespace {

// w 0x1BD42, the vertical force word, in the block's copy of w 0x1BD40 .. w 0x1BD46.
constexpr std::size_t kLift = 1;

void liftTerm(const PlayerStepInput& input, std::int32_t x, PlayerInputBlock& state) {
    const std::int32_t v = asSigned16(wrap16(input.heightWord - input.restHeight - x)) >> 3;
    // The change is 0 at restHeight + x + 2048, where v is 256. At restHeight + x the lift gains
    // 256, and far below that the gain stops at 512.
    const std::int32_t change = v < -256 ? -512 : v - 256;
    state.suspensionWords[kLift] = wrap16(asSigned16(state.suspensionWords[kLift]) - change);
}

// Turns the crash tilt word toward its rest position; true once it is there.
bool tiltTowardRest(const PlayerStepInput& input, std::uint8_t step, PlayerInputBlock& state) {
    const bool negative = (state.fallSide & 0x80) != 0;
    const std::uint8_t rest = negative ? 0xF0 : 0x10;
    if ((state.crashTilt >> 8) != rest) {
        // A step of 255 becomes -1 as a signed byte, so the tilt moves 238 towards rest per call.
        // That is less than the 256 values sharing a high byte, so rest cannot be stepped over:
        // from 0x2C00 it is reached on the 30th call. A step of 0 leaves the tilt alone.
        const auto signedStep = static_cast<std::int8_t>(negative ? -step : step);
        state.crashTilt = wrap16(state.crashTilt + (signedStep * 0xEE00) / 256);
    }
    state.roll = wrap16(state.crashTilt - 32 * input.edgeOffset);
    state.pitchTorqueSource = 0;
    return (state.crashTilt >> 8) == rest;
}

void stepCrashSequence(const PlayerStepInput& input, PlayerInputBlock& state) {
    std::uint8_t& k = state.crashCounter;
    if (k == 0) {
        return;
    }
    if (k >= 230) {
        if (input.linkMode != 0 && (state.opponentPlaying & 0x80) != 0 &&
            (input.b1BBE0 & 0x80) != 0 && input.opponentSegment == input.playerSegment) {
            // Moves bit 6 of b1BBE0 up to bit 7; if it matches the fall side's sign, subtracting
            // 128 flips that sign.
            const auto doubled = static_cast<std::uint8_t>(input.b1BBE0 << 1);
            if (((doubled ^ state.fallSide) & 0x80) == 0) {
                state.fallSide = static_cast<std::uint8_t>(state.fallSide - 128);
            }
        }
        state.crashTilt = (state.fallSide & 0x80) != 0 ? 0xD400 : 0x2C00;
        --k;
    } else if (k == 229) {
        tiltTowardRest(input, 0, state);
        liftTerm(input, 768, state);
        const std::uint16_t u = wrap16(input.heightWord - input.restHeight);
        if (asSigned16(wrap16(u - 256)) >= 0) {
            --k;
        }
    } else if (k == 228) {
        liftTerm(input, 1024, state);
        if (tiltTowardRest(input, 255, state)) {
            const std::uint8_t drawn = stepOriginalRandom(state.randomState, state.randomOutput);
            // Gives 160 to 191, so the next tick enters the waiting phase. The draw is made even
            // when 140 replaces it.
            k = static_cast<std::uint8_t>((drawn & 0x1F) | 0xA0);
            state.messageFirstEntry =
                static_cast<std::uint8_t>(((state.opponentPlaying >> 3) & 0x10) | 0x2C);
            if ((input.raceFlags & 0x80) == 0) {
                k = 140;  // no opponent
            }
            if (input.raceFlags != 0) {
                state.opponentHold = 50;
            }
            state.messageShown = 128;
            state.messageEntries = 4;
        }
    } else {
        tiltTowardRest(input, 0, state);
        liftTerm(input, 512, state);
        // The count stops at 1, so the sequence ends only through the test below. With
        // opponentPlaying at 0 that happens once bit 7 clears: from 140, after 13 counted ticks.
        if (static_cast<std::int8_t>(input.playerControl) >= 0 && k > 1) {
            --k;
        }
        if ((state.opponentPlaying != 0 && input.fireReleased == 0) ||
            (state.opponentPlaying == 0 && (k & 0x80) == 0)) {
            k = 0;
            state.opponentPlaying = 0x80;
            state.offTrack = 0;
            state.messageShown = 0;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> stepCarEvents(const PlayerStepInput& input, std::uint16_t peak,
                                        std::uint8_t hardLandings, PlayerInputBlock& state) {
    stepCrashSequence(input, state);
    std::vector<std::uint8_t> cues;
    // Copied before the impulses are added, so word 3 holds word 2 without this tick's collision.
    state.suspensionWords[3] = state.suspensionWords[2];  // w 0x1BD46 := w 0x1BD44
    if (state.collisionCountdown != 0) {
        --state.collisionCountdown;
    }
    if (state.collision != 0) {
        state.collision = 0;
        // The speed is unsigned, as the opponent's own speed update reads it; the impulse is a
        // signed difference of speeds.
        const std::int32_t left =
            std::int32_t{state.opponentSpeed} - asSigned16(state.speedImpulse);
        state.opponentSpeed = wrap16(left < 0 ? 0 : left);
        // The opponent's vertical speeds lose a sixteenth of the height impulse, while the
        // player's vertical force word gains all of it.
        const std::int16_t loss = static_cast<std::int16_t>(asSigned16(state.heightImpulse) >> 4);
        state.opponentVerticalSpeed0 = wrap16(state.opponentVerticalSpeed0 - loss);
        state.opponentVerticalSpeed1 = wrap16(state.opponentVerticalSpeed1 - loss);
        state.opponentVerticalSpeed2 = wrap16(state.opponentVerticalSpeed2 - loss);
        state.suspensionWords[0] = wrap16(state.suspensionWords[0] + state.lateralImpulse);
        state.suspensionWords[1] = wrap16(state.suspensionWords[1] + state.heightImpulse);
        state.suspensionWords[2] = wrap16(state.suspensionWords[2] + state.speedImpulse);
        state.lateralImpulse = 0;
        state.heightImpulse = 0;
        state.speedImpulse = 0;
        // The countdown was already stepped above, so a cue can repeat five ticks later at the
        // earliest; the impulses are applied regardless.
        if (state.collisionCountdown == 0) {
            state.collisionCountdown = 5;
            cues.push_back(kCollisionCue);
        }
    }
    if (state.landingCountdown != 0) {
        --state.landingCountdown;
    }
    if (hardLandings != 0) {
        const unsigned high = peak >> 8;
        // The floor of 28 meets the scale at 0x700, as 7 times 4 is 28; a peak of 0x0A00 gives 40
        // and 0x1000 gives 64. The volume changes even while the countdown holds the cue back.
        if (peak < 1792) {
            state.landingVolume = 28;
        } else if ((high & 63) < 16) {
            state.landingVolume = static_cast<std::uint8_t>(high * 4);
        } else {
            state.landingVolume = 64;
        }
        if (state.landingCountdown == 0) {
            cues.push_back(kHardLandingCue);
            state.landingCountdown = 5;
        }
    }
    return cues;
}

}  // namespace tvn::motion
