#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tvn {

// The five sound words: one counter per channel (interrupts seen since its effect started)
// and a fifth mask word, kept in the image at 0xF350, 0xF354, 0xF358, 0xF35C and 0xF3EE.
using SoundWords = std::array<std::uint16_t, 5>;
inline constexpr std::size_t kSoundMaskWord = 4;

// The engine sound's two state words: the accumulated engine value and the period that
// channel 0's next interrupt writes.
struct EngineStateWords {
    std::int16_t accumulated = 0;
    std::uint16_t pendingPeriod = 0;

    friend bool operator==(const EngineStateWords&, const EngineStateWords&) = default;
};

}  // namespace tvn
