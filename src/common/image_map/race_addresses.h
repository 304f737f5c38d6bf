#pragma once

#include <cstdint>

// Image addresses of race tables outside the loaded track, each named once.
namespace tvn::race_address {

// Tables of the player race step.
inline constexpr std::uint32_t kSelectorBytes = 0x1EC46;  // 22 bytes
inline constexpr std::uint32_t kResponseTable = 0x1EECA;  // 128 bytes
inline constexpr std::uint32_t kHeadingBias = 0x6125A;    // three words
inline constexpr std::uint32_t kAngleLimits = 0x61AD4;    // four words

// Sound effects: eight 16-byte entries and the channels' DMA-bit words, four bytes apart.
inline constexpr std::uint32_t kSoundEffects = 0x1B6CA;
inline constexpr std::uint32_t kSoundEffectBytes = 16;
inline constexpr std::uint32_t kChannelWords = 0xF352;

// Opponent driving tables.
inline constexpr std::uint32_t kSkillFlags = 0x1ED8A;        // 32 bytes
inline constexpr std::uint32_t kManoeuvrePattern = 0x5BE34;  // 16 bytes
inline constexpr std::uint32_t kTilt = 0x1E74A;              // 4,096 bytes
inline constexpr std::uint32_t kSettlingWords = 0x642EA;     // three words

// The car's orientation coefficients: 36 words.
inline constexpr std::uint32_t kMotionCoefficients = 0x1C230;

}  // namespace tvn::race_address
