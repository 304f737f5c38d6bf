#include "audio/engine_sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tvn {
namespace {

namespace cc = custom_chip;

// The target of the engine value is ((b + 1408) mod 65536) >> 3 for the target input b; the
// step is an eighth of the way there, within the limits.
struct StepCase {
    const char* name;
    std::int16_t speed;
    std::uint8_t driving;
    std::uint8_t control;
    std::int16_t accumulated;
    std::int16_t step;
};

class EngineStep : public testing::TestWithParam<StepCase> {};

TEST_P(EngineStep, MovesTheEngineValueTowardItsTarget) {
    const StepCase& c = GetParam();
    EXPECT_EQ(computeEngineStep(c.speed, c.driving, c.control, c.accumulated), c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, EngineStep,
    testing::Values(
        // Below 192 the value always climbs by 2.
        StepCase{"BelowIdleClimbsByTwo", 0x7000, 1, 0, 191, 2},
        StepCase{"NegativeValueClimbsByTwo", 0, 0, 0, -500, 2},
        // b = 0x1230: (4656 + 1408) >> 3 = 758; (758 - 500) >> 3 = 32.
        StepCase{"DrivingFollowsTheSpeed", 0x1234, 1, 0, 500, 32},
        // -0x1234 is 0xEDCC; masked 0xEDC0, negated 0x1240: (4672 + 1408) >> 3 = 760 -> 32.
        StepCase{"ReversingUsesTheMagnitude", -0x1234, 1, 0, 500, 32},
        // b = 0x4040: (16448 + 1408) >> 3 = 2232; (2232 - 192) >> 3 = 255, kept.
        StepCase{"StepOf255IsKept", 0x4040, 1, 0, 192, 255},
        // (4270 - 192) >> 3 = 509 -> 256.
        StepCase{"LargeStepBecomes256", 0x7FF0, 1, 0, 192, 256},
        // Idle target 176: (176 - 201) >> 3 = -25 >> 3 = -4 (rounded toward minus infinity).
        StepCase{"SmallFallRoundsDown", 0, 1, 0, 201, -4},
        StepCase{"DrivingFallIsLimitedTo256", 0, 1, 0, 10'000, -256},
        StepCase{"IdleFallIsLimitedTo32", 0x7000, 0, 0, 10'000, -32},
        // Not driving, control bits set: b = 0x9000, (36864 + 1408) >> 3 = 4784.
        StepCase{"ControlBitsAimHigh", 0, 0, 2, 1000, 256},
        StepCase{"ControlBitsFallLimitedTo32", 0, 0, 1, 10'000, -32},
        // Only bits 0..1 of the control byte count.
        StepCase{"OtherControlBitsIdle", 0, 0, 0xFC, 1000, -32}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(StepEngineSound, StepsTheRandomGeneratorAndClearsTheByte) {
    std::uint32_t state = 0;
    std::uint8_t output = 0x55;
    std::uint8_t cleared = 0x77;
    EXPECT_EQ(stepEngineSound(0x1234, 1, 0, 500, state, output, cleared), 32);
    // 0 x 1,664,525 + 1,013,904,223 = 0x3C6EF35F; the output is its top byte.
    EXPECT_EQ(state, 0x3C6EF35Fu);
    EXPECT_EQ(output, 0x3C);
    EXPECT_EQ(cleared, 0);
}

// The octave table of the original engine sample: address and length in words.
EngineSampleOctaves tableOctaves() {
    EngineSampleOctaves octaves;
    const std::uint32_t addresses[8] = {0x19DE6, 0x1AA4A, 0x1B07C, 0x1B394,
                                        0x1B520, 0x1B5E6, 0x1B648, 0x1B678};
    const std::uint32_t lengths[8] = {1586, 793, 396, 198, 99, 49, 24, 12};
    for (std::size_t k = 0; k < 8; ++k) {
        octaves.entries[k] = {addresses[k], lengths[k]};
    }
    return octaves;
}

std::vector<CustomChipWrite> noteWrites(std::uint16_t dmacon, std::size_t octave) {
    const EngineSampleOctaves octaves = tableOctaves();
    const EngineSampleOctaves::Entry& entry = octaves.entries[octave];
    return {{cc::kDmacon, dmacon},
            {0xDFF0A0, static_cast<std::uint16_t>(entry.address >> 16)},
            {0xDFF0A2, static_cast<std::uint16_t>(entry.address)},
            {0xDFF0A4, static_cast<std::uint16_t>(entry.lengthWords)}};
}

// p = 4,800,000 / (a + 378), ORed with the period bits, halved (one octave down from 6 per
// halving) until it is at most 255.
struct NoteCase {
    const char* name;
    std::int16_t accumulated;
    std::uint8_t periodBits;
    std::size_t octave;
    std::uint16_t period;
};

class EngineNote : public testing::TestWithParam<NoteCase> {};

TEST_P(EngineNote, PlaysTheOctaveCopyThatKeepsThePeriodInRange) {
    const NoteCase& c = GetParam();
    EngineStateWords state{c.accumulated, 0};
    EXPECT_EQ(engineSoundWrites(tableOctaves(), 0, 0x8201, c.periodBits, 0, state),
              noteWrites(0x8201, c.octave));
    EXPECT_EQ(state.accumulated, c.accumulated);
    EXPECT_EQ(state.pendingPeriod, c.period);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, EngineNote,
    testing::Values(
        // 4,800,000 / 378 = 12,698, halved six times: 6349, 3174, 1587, 793, 396, 198.
        NoteCase{"IdleValuePlaysOctave0", 0, 0, 0, 198},
        // 4,800,000 / 32,378 = 148.
        NoteCase{"HighValueStaysAtOctave6", 32'000, 0, 6, 148},
        // 148 = 0x94; ORed with 0x0F gives 0x9F = 159.
        NoteCase{"PeriodBitsAreOred", 32'000, 0x0F, 6, 159},
        // 4,800,000 / 18,824 = 254 and / 18,823 = 255 stay; / 18,750 = 256 halves to 128.
        NoteCase{"Period254AtOctave6", 18'446, 0, 6, 254},
        NoteCase{"Period255AtOctave6", 18'445, 0, 6, 255},
        NoteCase{"Period256HalvesToOctave5", 18'372, 0, 5, 128},
        // 4,800,000 / 1,378 = 3,483: 1741, 870, 435, 217.
        NoteCase{"MiddleValuePlaysOctave2", 1000, 0, 2, 217}),
    [](const testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

TEST(EngineSoundWrites, AddsTheStepToTheEngineValue) {
    EngineStateWords state{744, 7};
    // 744 + 256 = 1,000: period 217 at octave 2.
    EXPECT_EQ(engineSoundWrites(tableOctaves(), 256, 0x0001, 0, 0, state), noteWrites(0x0001, 2));
    EXPECT_EQ(state, (EngineStateWords{1000, 217}));
}

TEST(EngineSoundWrites, ANegativeValueStopsTheNoteOnlyWithTheStopByte) {
    // 32,767 + 256 wraps to -32,513.
    EngineStateWords state{32'767, 148};
    EXPECT_EQ(engineSoundWrites(tableOctaves(), 256, 0x8201, 0, 1, state),
              (std::vector<CustomChipWrite>{
                  {cc::kDmacon, 0x8201}, {cc::kDmacon, 0x0001}, {cc::kIntena, 0x0080}}));
    EXPECT_EQ(state, (EngineStateWords{32'767, 148})) << "a stopped note keeps its state";

    // Without the stop byte the value is held at 0.
    EXPECT_EQ(engineSoundWrites(tableOctaves(), 256, 0x8201, 0, 0, state), noteWrites(0x8201, 0));
    EXPECT_EQ(state, (EngineStateWords{0, 198}));
}

}  // namespace
}  // namespace tvn
