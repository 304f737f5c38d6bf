#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/custom_chip_write.h"
#include "audio/sound_effect_table.h"
#include "audio/sound_words.h"

namespace tvn {

// The ten writes that start sound effect `sound` (only its low three bits count) on its
// channel: interrupt and DMA off, location, length, volume, period, request cleared, then
// interrupt and DMA on. Clears that channel's counter and the mask word of `words`. Throws
// std::out_of_range "Sample channel outside Paula's four channels" for a channel above 3.
CustomChipWriteList buildSampleStartWrites(unsigned sound, const SoundEffectTable& table,
                                           SoundWords& words);

// The sound code's answer to the audio interrupt of `channel`: channel 0 takes the engine
// note's pending period; a one-shot effect on channels 1..3 is stopped at its second
// interrupt, after one full pass. Updates the channel's counter. Throws std::out_of_range
// "Audio interrupt channel outside0..3" for a channel above 3.
// `channelWords` are the DMA bits of channels 0..3 (`SoundEffectTable::channelWords`).
std::vector<CustomChipWrite> audioInterruptWrites(unsigned channel, std::uint16_t dmacon,
                                                  const std::array<std::uint16_t, 4>& channelWords,
                                                  SoundWords& words, std::uint16_t pendingPeriod);

}  // namespace tvn
