/*
 * Turns the car's state into the engine note in two stages. The first picks a target engine value
 * and returns a limited step from the accumulated value toward it, advancing the random generator
 * along the way. The second adds that step to the accumulated value, converts the sum to a period
 * and picks the sample copy that can play it. A higher engine value gives a shorter period and so
 * a higher note.
 */
#include "audio/engine_sound.h"

#include <algorithm>

#include "common/original_random_generator.h"
#include "common/wrap.h"

namespace tvn {

namespace {

namespace cc = custom_chip;

constexpr std::int32_t kIdleTargetBias = 1408;
constexpr std::uint16_t kControlledTarget = 0x9000;
constexpr std::int32_t kPeriodNumerator = 4'800'000;
constexpr std::int32_t kPeriodOffset = 378;
constexpr std::uint32_t kLongestPeriod = 16'382;
constexpr std::uint32_t kShortestPeriod = 124;
constexpr std::uint32_t kOctaveCeiling = 255;
constexpr int kTopOctave = 6;

}  // namespace

std::int16_t computeEngineStep(std::int16_t speed, std::uint8_t driving, std::uint8_t control,
                               std::int16_t accumulated) {
    std::uint16_t target = 0;
    if (driving != 0) {
        target = wrap16(speed & 0xFFF0);
        // The mask comes before the sign change, so magnitudes round up in reverse and down going
        // forward: -20 becomes -32 and then 32, while 20 becomes 16.
        if (speed < 0) {
            target = wrap16(-std::int32_t{target});
        }
    } else if ((control & 3) != 0) {
        target = kControlledTarget;
    }
    // Below 192 the value climbs by 2 whatever the target. Idle aims at 1408 / 8 = 176, so an
    // idling value hovers here: 192 steps by (176 - 192) >> 3 = -2, and 190 then steps by 2.
    if (accumulated < 192) {
        return 2;
    }
    // The target wraps at 16 bits before it is scaled, as the original's word add does.
    const std::int32_t d = (wrap16(target + kIdleTargetBias) >> 3) - std::int32_t{accumulated};
    // The shift rounds down, so a value 1 to 7 below its target stays put, while one just 1 above
    // it still falls by 1.
    std::int32_t step = d >> 3;
    if (step > 255) {
        step = 256;
    } else if (step < 0) {
        step = std::max(step, driving != 0 ? -256 : -32);
    }
    return static_cast<std::int16_t>(step);
}

std::int16_t stepEngineSound(std::int16_t speed, std::uint8_t driving, std::uint8_t control,
                             std::int16_t accumulated, std::uint32_t& generatorState,
                             std::uint8_t& generatorOutput, std::uint8_t& clearedByte) {
    const std::int16_t step = computeEngineStep(speed, driving, control, accumulated);
    OriginalRandomGenerator generator(generatorState, generatorOutput);
    generator.step();
    generatorState = generator.state();
    generatorOutput = generator.output();
    clearedByte = 0;
    return step;
}

std::vector<CustomChipWrite> engineSoundWrites(const EngineSampleOctaves& octaves,
                                               std::int16_t engineStep, std::uint16_t dmacon,
                                               std::uint8_t periodBits, std::uint8_t stop,
                                               EngineStateWords& state) {
    std::vector<CustomChipWrite> writes{{cc::kDmacon, dmacon}};
    // The sum wraps at 16 bits before it is read as signed, so one above 32,767 also takes the
    // negative branch.
    std::int16_t value = asSigned16(wrap16(engineStep + state.accumulated));
    if (value < 0) {
        if (stop != 0) {
            // Without the set bit these two writes clear channel 0's DMA and interrupt enables.
            // Returning here leaves the accumulated value and the pending period as they were.
            writes.push_back({cc::kDmacon, 0x0001});
            writes.push_back({cc::kIntena, cc::audioInterruptBit(0)});
            return writes;
        }
        value = 0;
    }
    state.accumulated = value;
    // The value is at least 0 here, so the quotient is at most 4,800,000 / 378 = 12,698 and fits
    // 16 bits. With no period bits, a value of 4784 gives 929, which is halved twice to 232 and
    // lands on octave 4.
    std::uint32_t period = static_cast<std::uint16_t>(kPeriodNumerator / (value + kPeriodOffset));
    period = std::min(period, kLongestPeriod) | periodBits;
    int octave = kTopOctave;
    if (period < kShortestPeriod) {
        period = kShortestPeriod;
    } else {
        // One octave down is the copy with twice the bytes; at half the period it plays the
        // same pitch, so the period ends in 124..255 whatever the engine value.
        while (period > kOctaveCeiling) {
            octave = std::max(octave - 1, 0);
            period >>= 1;
        }
    }
    const EngineSampleOctaves::Entry& entry = octaves.entries[static_cast<std::size_t>(octave)];
    writes.push_back({cc::audioRegister(0, cc::kLocationHigh), wrap16(entry.address >> 16)});
    writes.push_back({cc::audioRegister(0, cc::kLocationLow), wrap16(entry.address)});
    writes.push_back({cc::audioRegister(0, cc::kLength), wrap16(entry.lengthWords)});
    state.pendingPeriod = static_cast<std::uint16_t>(period);
    return writes;
}

}  // namespace tvn
