/*
 * Animates a pool of dust or spark particles and sets the strength, sound periods and cues that go
 * with them. stepSparks tests for dust first and sparks second; the two need opposite states of
 * the off-track bit, so one call runs stepParticles at most once. The strength must be set before
 * that call, because respawned particles take their launch speed from it. The random draws share
 * one generator state, so their number and order affect every later draw.
 */
#include "race/rules/sparks.h"

#include "common/original_random_generator.h"

namespace tvn {

namespace {

constexpr std::size_t kX = 0, kY = 1, kDx = 2, kDy = 3;  // the words of a particle slot
constexpr std::uint8_t kSlots = 32;
// Both this and kSpent lie above kFirstSpent, so parked slots respawn in the next step on the
// ground.
constexpr std::uint16_t kParkedInAir = 212;
constexpr std::uint16_t kSpent = 210;
constexpr std::uint16_t kFirstSpent = 128;  // y from here on: free for a respawn
constexpr std::uint8_t kOffTrack = 0x80;
constexpr std::uint8_t kSparkCue = 1;
constexpr std::uint8_t kDustCue = 6;

std::uint8_t draw(CockpitEffectsState& state) {
    return stepOriginalRandom(state.randomState, state.randomOutput);
}

// A slot on screen: 0 < y < 128 and x < 256, sparks also x < 254; compared unsigned, so a
// particle that left on the left (x below 0) is not shown.
bool visible(std::uint16_t x, std::uint16_t y, bool dust) {
    return y > 0 && y < kFirstSpent && x < (dust ? 256 : 254);
}

void list(ParticleList& particles, const std::array<std::uint16_t, 4>& slot, std::uint8_t n,
          bool dust, bool spawned) {
    particles.push_back({slot[kX], slot[kY], n, static_cast<std::uint8_t>(dust ? 1 : 0),
                         static_cast<std::uint8_t>(spawned ? 1 : 0), 0});
}

}  // namespace

void stepParticles(std::uint8_t count, const CockpitStepInput& input, CockpitEffectsState& state,
                   ParticleList& particles) {
    // Twice the highest slot number: 62 for 32 slots, 30 for 16. It is set even when the wheels
    // are in the air.
    state.particleCount = static_cast<std::uint8_t>(2 * count - 2);
    if (input.onGround == 0) {
        for (auto& slot : state.particles) {
            slot[kY] = kParkedInAir;
        }
        return;
    }
    const bool dust = (input.offTrack & kOffTrack) != 0;
    const std::uint8_t last = count < kSlots ? count : kSlots;
    for (int n = last - 1; n >= 0; --n) {
        auto& slot = state.particles[static_cast<std::size_t>(n)];
        if (!visible(slot[kX], slot[kY], dust)) {
            slot[kY] = kSpent;
            continue;
        }
        // Listed before it moves, so the position shown is the one the last step left. A slot
        // whose y then leaves 0..127 respawns in the loop below; one that leaves only sideways is
        // marked spent in the next step.
        list(particles, slot, static_cast<std::uint8_t>(n), dust, false);
        slot[kDy] = static_cast<std::uint16_t>(slot[kDy] + 2);
        slot[kX] = static_cast<std::uint16_t>(slot[kX] + slot[kDx]);
        slot[kY] = static_cast<std::uint16_t>(slot[kY] + slot[kDy]);
    }
    const std::uint8_t k = state.sparkStrength;
    for (int n = last - 1; n >= 0; --n) {
        auto& slot = state.particles[static_cast<std::size_t>(n)];
        if (slot[kY] < kFirstSpent) {
            continue;
        }
        state.particleSlot = static_cast<std::uint8_t>(2 * n);
        const int rise = (draw(state) & 7) + (dust ? k >> 1 : k >> 2);
        // The complement is -rise - 1, an upward speed. Sparks at strength 50 give a rise of
        // 12..19, so -13..-20.
        slot[kDy] = static_cast<std::uint16_t>(~rise);
        const std::uint8_t u = draw(state);
        const std::uint8_t c = draw(state);
        slot[kX] = dust ? u : static_cast<std::uint16_t>((u & 0x7F) + 64);
        slot[kY] = static_cast<std::uint16_t>((c & 7) + (dust ? 118 : 119));
        // Particles fan out from x 128: a spark at 64 gets -8, one at 191 gets 7.
        slot[kDx] = static_cast<std::uint16_t>((static_cast<int>(slot[kX]) - 128) >> 3);
        if (visible(slot[kX], slot[kY], dust)) {
            list(particles, slot, static_cast<std::uint8_t>(n), dust, true);
        } else {
            slot[kY] = kSpent;
        }
    }
}

SoundCueList stepSparks(const CockpitStepInput& input, CockpitEffectsState& state,
                        ParticleList& particles) {
    SoundCueList cues;
    const std::uint16_t s = input.speedMagnitude;
    const bool offTrack = (input.offTrack & kOffTrack) != 0;
    const bool grounded = input.onGround != 0;
    if (input.crashCounter == 0 && offTrack) {
        state.sparkStrength = static_cast<std::uint8_t>(s < 4096 ? s >> 8 : 16);
        // Gives 450..478 in steps of 4.
        state.dustSoundPeriod = static_cast<std::uint16_t>((draw(state) & 0x1C) | 0x1C2);
        if (grounded) {
            cues.push_back(kDustCue);
        }
        stepParticles(input.linkMode != 0 ? 4 : 16, input, state, particles);
    }
    state.sparkSoundFlag = 1;
    if ((state.wheelBounceBits != 0 || state.thrustBlock != 0) && !offTrack && s >= 256) {
        const std::uint8_t k = static_cast<std::uint8_t>(s < 12800 ? s >> 8 : 50);
        state.sparkStrength = k;
        // The result is dropped, but the draw still advances the generator for the respawns that
        // follow.
        draw(state);
        // Stronger sparks get a shorter period: strength 1 gives 294, strength 50 gives 194.
        state.sparkSoundPeriod = static_cast<std::uint16_t>(((k ^ 0x3E) >> 1) * 4 + 170);
        if (grounded) {
            cues.push_back(kSparkCue);
        }
        stepParticles(32, input, state, particles);
    }
    return cues;
}

}  // namespace tvn
