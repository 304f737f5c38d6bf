#pragma once

#include <cstdint>
#include <vector>

#include "audio/custom_chip_write.h"
#include "audio/engine_sample_octaves.h"
#include "audio/sound_words.h"

namespace tvn {

// The engine step toward the engine value the car's state asks for: the speed while driving,
// a fixed high note while the engine control byte's bits 0..1 are set, else idle. Rises by at
// most 256 per 50 Hz tick and falls by at most 256 while driving, 32 otherwise.
std::int16_t computeEngineStep(std::int16_t speed, std::uint8_t driving, std::uint8_t control,
                               std::int16_t accumulated);

// The race's engine step: computeEngineStep, then one step of the original random generator
// on the state long and output byte handed in; `clearedByte` is set to 0.
std::int16_t stepEngineSound(std::int16_t speed, std::uint8_t driving, std::uint8_t control,
                             std::int16_t accumulated, std::uint32_t& generatorState,
                             std::uint8_t& generatorOutput, std::uint8_t& clearedByte);

// The engine note's writes of one 50 Hz tick: DMACON with `dmacon`, then the octave copy for
// the new engine value on channel 0. The period is kept in `state.pendingPeriod` for channel
// 0's next interrupt. A negative engine value stops the note when `stop` is non-zero and is
// held at 0 otherwise.
std::vector<CustomChipWrite> engineSoundWrites(const EngineSampleOctaves& octaves,
                                               std::int16_t engineStep, std::uint16_t dmacon,
                                               std::uint8_t periodBits, std::uint8_t stop,
                                               EngineStateWords& state);

}  // namespace tvn
