/*
 * Checks how stepSparks picks dust, sparks or neither for one tick and moves the particle slots.
 * Speed, ground contact, off-track and crash inputs decide the effect and its strength; the
 * function then updates the slots in CockpitEffectsState, fills a ParticleList and returns the
 * sound cues. Respawned slots take position and speed from the seeded generator, so the expected
 * values depend on the exact number and order of draws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/rules/sparks.h"

namespace tvn {
namespace {

// The generator from 0x12345678 draws 0x75, 0xCD, 0x25, 0x4B, 0x84, 0xE2, ...
constexpr std::uint32_t kSeed = 0x12345678;

CockpitEffectsState seeded() {
    CockpitEffectsState state;
    state.randomState = kSeed;
    return state;
}

void setSlot(CockpitEffectsState& state, std::size_t n, std::uint16_t x, std::uint16_t y,
             std::uint16_t dx, std::uint16_t dy) {
    state.particles[n] = {x, y, dx, dy};
}

// Moved slots are recorded first, from slot 15 down, and the respawned slot comes last. A record
// holds the position before the move and the state the one after it: dy goes from -3 to -1, then y
// from 60 to 59.
TEST(Sparks, DustMovesTheShownSlotsAndRespawnsTheSpentOne) {
    CockpitStepInput input;
    input.speedMagnitude = 0x0A00;  // strength 10
    input.offTrack = 0x80;          // off the track
    input.onGround = 1;
    CockpitEffectsState state = seeded();
    for (std::size_t n = 0; n < 16; ++n) {
        setSlot(state, n, static_cast<std::uint16_t>(8 * n), 60, 2, 0xFFFD);
    }
    setSlot(state, 14, 255, 60, 2, 0xFFFD);  // still shown for dust
    setSlot(state, 13, 0, 0, 0, 0);          // spent
    setSlot(state, 16, 77, 100, 1, 1);       // beyond the 16 dust slots
    ParticleList particles;

    const SoundCueList cues = stepSparks(input, state, particles);

    EXPECT_EQ(cues, SoundCueList{6});
    EXPECT_EQ(state.sparkStrength, 10);
    EXPECT_EQ(state.dustSoundPeriod, 0x1D6);  // (0x75 & 0x1C) | 0x1C2
    EXPECT_EQ(state.particleCount, 30);
    EXPECT_EQ(state.sparkSoundFlag, 1);
    ASSERT_EQ(particles.size(), 16u);
    EXPECT_EQ(particles[0], (ParticleRecord{120, 60, 15, 1, 0, 0}));
    EXPECT_EQ(particles[1], (ParticleRecord{255, 60, 14, 1, 0, 0}));
    EXPECT_EQ(particles[2], (ParticleRecord{96, 60, 12, 1, 0, 0}));
    // Slot 0 has x 0 and is still shown, so a zero x alone does not make a slot spent.
    EXPECT_EQ(particles[14], (ParticleRecord{0, 60, 0, 1, 0, 0}));
    // Slot 13: rise (0xCD & 7) + 10 / 2 = 10, x 0x25, y (0x4B & 7) + 118, dx (37 - 128) >> 3.
    EXPECT_EQ(particles[15], (ParticleRecord{37, 121, 13, 1, 1, 0}));
    EXPECT_EQ(state.particles[13], (std::array<std::uint16_t, 4>{37, 121, 0xFFF4, 0xFFF5}));
    EXPECT_EQ(state.particles[15], (std::array<std::uint16_t, 4>{122, 59, 2, 0xFFFF}));
    EXPECT_EQ(state.particles[14], (std::array<std::uint16_t, 4>{257, 59, 2, 0xFFFF}));
    EXPECT_EQ(state.particles[16], (std::array<std::uint16_t, 4>{77, 100, 1, 1}));
    // This is twice the number of the slot respawned last, 2 * 13.
    EXPECT_EQ(state.particleSlot, 26);
    EXPECT_EQ(state.randomState, 0x4B5C952Cu);  // four draws
    EXPECT_EQ(state.randomOutput, 0x4B);
}

// Sparks use 32 slots and count x 254 as outside, while dust still shows 255. For slot 31 the rise
// is (0xCD & 7) + 8 / 4 = 7, stored as its complement 0xFFF8; x is (0x25 & 127) + 64 = 101, and dx
// is (101 - 128) >> 3 = -4. Slot 5 follows the same steps with its own three draws.
TEST(Sparks, SparksRespawnSlotsOffTheirNarrowerWindowOrLeftOfIt) {
    CockpitStepInput input;
    input.speedMagnitude = 0x0800;  // strength 8
    input.onGround = 1;
    CockpitEffectsState state = seeded();
    state.wheelBounceBits = 0x40;
    for (std::size_t n = 0; n < 32; ++n) {
        setSlot(state, n, 100, 20, 0, 0);
    }
    setSlot(state, 31, 254, 20, 0, 0);    // off the spark window
    setSlot(state, 5, 0xFFF0, 20, 0, 0);  // x below 0
    ParticleList particles;

    const SoundCueList cues = stepSparks(input, state, particles);

    EXPECT_EQ(cues, SoundCueList{1});
    EXPECT_EQ(state.sparkStrength, 8);
    EXPECT_EQ(state.sparkSoundPeriod, 278);  // ((8 ^ 0x3E) >> 1) x 4 + 170
    EXPECT_EQ(state.particleCount, 62);
    ASSERT_EQ(particles.size(), 32u);
    EXPECT_EQ(particles[0], (ParticleRecord{100, 20, 30, 0, 0, 0}));
    EXPECT_EQ(state.particles[30], (std::array<std::uint16_t, 4>{100, 22, 0, 2}));
    // The first draw only advances the generator; slot 31 takes 0xCD, 0x25, 0x4B and slot 5
    // takes 0x84, 0xE2, 0xEA.
    EXPECT_EQ(particles[30], (ParticleRecord{101, 122, 31, 0, 1, 0}));
    EXPECT_EQ(state.particles[31], (std::array<std::uint16_t, 4>{101, 122, 0xFFFC, 0xFFF8}));
    EXPECT_EQ(particles[31], (ParticleRecord{162, 121, 5, 0, 1, 0}));
    EXPECT_EQ(state.particles[5], (std::array<std::uint16_t, 4>{162, 121, 4, 0xFFF9}));
    EXPECT_EQ(state.particleSlot, 10);
}

// onGround keeps its default here. The dust strength and sound period are still worked out, but
// the 32 slots, including those dust does not use, are parked at y 212 with their x and speeds
// kept.
TEST(Sparks, WheelsInTheAirParkEverySlotAndGiveNoCue) {
    CockpitStepInput input;
    input.speedMagnitude = 0x2000;
    input.offTrack = 0x80;
    CockpitEffectsState state = seeded();
    for (std::size_t n = 0; n < 32; ++n) {
        setSlot(state, n, 100, 20, 1, 1);
    }
    ParticleList particles;
    EXPECT_TRUE(stepSparks(input, state, particles).empty());
    EXPECT_TRUE(particles.empty());
    for (const auto& slot : state.particles) {
        EXPECT_EQ(slot, (std::array<std::uint16_t, 4>{100, 212, 1, 1}));
    }
    EXPECT_EQ(state.sparkStrength, 16);  // strength limited from 0x1000 on
    EXPECT_EQ(state.dustSoundPeriod, 0x1D6);
}

struct SparkCase {
    std::string name;
    std::uint16_t magnitude;
    std::uint8_t offTrack, crash, mode, bounce, wreckSparks;
    SoundCueList cues;
    std::uint8_t strength, countBytes;  // b 0x1BBD7, b 0x1BBA7 (0 when neither step ran)
    std::uint16_t sparkWord;            // w 0x1B6E2 (0 when no sparks)
};

class SparkCases : public testing::TestWithParam<SparkCase> {};

TEST_P(SparkCases, ChooseTheEffectAndItsStrength) {
    const SparkCase& c = GetParam();
    CockpitStepInput input;
    input.speedMagnitude = c.magnitude;
    input.offTrack = c.offTrack;
    input.crashCounter = c.crash;
    input.linkMode = c.mode;
    input.onGround = 1;
    CockpitEffectsState state = seeded();
    state.wheelBounceBits = c.bounce;
    state.thrustBlock = c.wreckSparks;
    ParticleList particles;
    EXPECT_EQ(stepSparks(input, state, particles), c.cues);
    EXPECT_EQ(state.sparkStrength, c.strength);
    EXPECT_EQ(state.particleCount, c.countBytes);
    EXPECT_EQ(state.sparkSoundPeriod, c.sparkWord);
    // The flag is 1 even in the cases where neither effect ran.
    EXPECT_EQ(state.sparkSoundFlag, 1);
}

// Strength is the speed divided by 256, so 255 gives no spark and 256 gives strength 1; spark
// strength stops at 50, reached at 12800. The sound period falls as strength rises: 1 gives (63 >>
// 1) * 4 + 170 = 294, and 50 gives (12 >> 1) * 4 + 170 = 194. DustStrength15 meets both conditions
// and dust wins, while a crash off the track gives neither. The names become test names, so they
// must not contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Sparks, SparkCases,
    testing::Values(SparkCase{"SlowOnTrack", 255, 0, 0, 0, 0x80, 0, {}, 0, 0, 0},
                    SparkCase{"SlowestSpark", 256, 0, 0, 0, 0x80, 0, {1}, 1, 62, 294},
                    SparkCase{"LastUnlimited", 12799, 0, 0, 0, 0x80, 0, {1}, 49, 62, 198},
                    SparkCase{"Limited", 12800, 0, 0, 0, 0x80, 0, {1}, 50, 62, 194},
                    SparkCase{"WreckSparks", 0xFFFF, 0, 0, 0, 0, 2, {1}, 50, 62, 194},
                    SparkCase{"NothingScrapes", 0x2000, 0, 0, 0, 0, 0, {}, 0, 0, 0},
                    SparkCase{"DustStrength15", 0x0FFF, 0x80, 0, 0, 0x80, 0, {6}, 15, 30, 0},
                    SparkCase{"FewerDustSlotsInMode", 0x0300, 0x80, 0, 1, 0, 0, {6}, 3, 6, 0},
                    SparkCase{"NoDustWhileCrashing", 0x0300, 0x80, 1, 0, 0x80, 0, {}, 0, 0, 0}),
    [](const testing::TestParamInfo<SparkCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tvn
