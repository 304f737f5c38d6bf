#pragma once

#include <cstdint>
#include <vector>

#include "audio/custom_chip_write.h"
#include "audio/sound_effect_table.h"
#include "audio/sound_words.h"

namespace tvn {

// What one logic tick hands the sound: the sound code's register writes of the tick, in order,
// and the image values the engine note follows, as they stand at the end of the tick.
struct AudioTickEvent {
    std::vector<CustomChipWrite> writes;
    std::int16_t speedWord = 0;       // w 0x1BD30: the car's speed
    std::uint16_t dmaconWord = 0;     // w 0x69EDE: written to DMACON by the 50 Hz writes
    std::uint8_t drivingByte = 0;     // b 0x1BB7E
    std::uint8_t controlByte = 0;     // b 0x1BB47
    std::uint8_t periodBitsByte = 0;  // b 0x5B646
    std::uint8_t stopByte = 0;        // b 0x1BB63
    std::uint32_t restarts = 0;       // the scene's restart count; the sound does not use it
    std::uint32_t outerAction = 0;    // the scene's outer action; the sound does not use it

    friend bool operator==(const AudioTickEvent&, const AudioTickEvent&) = default;
};

// The sound's start of a race, taken from the scene's start image: the whole Chip RAM (the
// sample memory), the effects table, the sound and engine state words and the first tick
// event (no writes, restarts and outer action 0).
struct AudioSampleCapture {
    std::vector<std::uint8_t> sampleMemory;  // all 524,288 bytes
    SoundEffectTable soundEffects;
    SoundWords soundWords{};            // w 0xF350, 0xF354, 0xF358, 0xF35C, 0xF3EE
    std::int16_t accumulatedValue = 0;  // w 0x1BC34
    std::uint16_t pendingPeriod = 0;    // w 0xF472
    std::int16_t engineStep = 0;        // w 0x1BBF4
    AudioTickEvent initialTickEvent;

    friend bool operator==(const AudioSampleCapture&, const AudioSampleCapture&) = default;
};

}  // namespace tvn
