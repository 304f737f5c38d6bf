#pragma once

#include <array>
#include <cstdint>

// The sound effects table the sound code starts effects from: eight entries and the DMA bit of
// each channel. The race reads it from the image; the sound starts take it as it is.
namespace tvn {

// One sound effect: where its sample is and how the sound chip plays it.
struct SoundEffectEntry {
    std::uint32_t sampleAddress = 0;  // l 0x1B6CA + 16k
    std::uint32_t sampleLength = 0;   // l 0x1B6CE + 16k, bytes
    std::uint16_t period = 0;         // w 0x1B6D2 + 16k
    std::uint16_t volume = 0;         // w 0x1B6D4 + 16k
    std::uint16_t channel = 0;        // w 0x1B6D6 + 16k
    std::uint16_t spare = 0;          // always 0: the image word after it is not read

    friend bool operator==(const SoundEffectEntry&, const SoundEffectEntry&) = default;
};

struct SoundEffectTable {
    std::array<SoundEffectEntry, 8> entries{};
    std::array<std::uint16_t, 4> channelWords{};  // w 0xF352 + 4c: the DMA bit of channel c

    friend bool operator==(const SoundEffectTable&, const SoundEffectTable&) = default;
};

}  // namespace tvn
