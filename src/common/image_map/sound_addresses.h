#pragma once

#include <cstdint>

// Image addresses of the sound code: sound words, effect periods and volumes, the engine note, each
// named once.
namespace tvn::sound_address {

inline constexpr std::uint32_t kSoundWord0 = 0xF350;      // word: channel 0's sound word
inline constexpr std::uint32_t kSoundWord1 = 0xF354;      // word
inline constexpr std::uint32_t kSoundWord2 = 0xF358;      // word
inline constexpr std::uint32_t kSoundWord3 = 0xF35C;      // word
inline constexpr std::uint32_t kSparkSoundFlag = 0xF360;  // byte: set to 1 by every spark step
inline constexpr std::uint32_t kSoundMaskWord = 0xF3EE;   // word: the fifth sound word
inline constexpr std::uint32_t kPendingPeriod = 0xF472;   // word: the engine note's pending period
inline constexpr std::uint32_t kEngineSample = 0x19DE6;   // long: the engine sample, 3,172 bytes
// long: the engine octave copies, up to 3,200 bytes
inline constexpr std::uint32_t kEngineOctaveCopies = 0x1AA4A;
inline constexpr std::uint32_t kSparkSoundPeriod = 0x1B6E2;  // word: period of sound 1 (sparks)
// byte: volume of the landing cue (sound 3)
inline constexpr std::uint32_t kLandingVolume = 0x1B705;
inline constexpr std::uint32_t kImpactVolume = 0x1B715;     // byte: volume of sound 4 (impact)
inline constexpr std::uint32_t kDustSoundPeriod = 0x1B732;  // word: period of sound 6 (dust)

// Reused address: the control byte (the five ControlMask bits) the engine sound follows in a
// race; in the menus, the mirror of the menu input.
inline constexpr std::uint32_t kEngineControl = 0x1BB47;  // byte
inline constexpr std::uint32_t kMenuInput = 0x1BB47;

inline constexpr std::uint32_t kEngineStep = 0x1BBF4;   // word: output of the engine sound step
inline constexpr std::uint32_t kEngineValue = 0x1BC34;  // word: the accumulated engine value
inline constexpr std::uint32_t kPeriodBits = 0x5B646;   // byte
inline constexpr std::uint32_t kDmaconWord = 0x69EDE;   // word

}  // namespace tvn::sound_address
