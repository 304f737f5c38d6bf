#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tvn {

// One write to an Amiga custom-chip register as the sound code issues it. For DMACON, INTENA
// and INTREQ bit 15 of the value selects set (1) or clear (0) of the other bits.
struct CustomChipWrite {
    std::uint32_t address = 0;
    std::uint16_t value = 0;
    std::uint16_t padding = 0;

    friend bool operator==(const CustomChipWrite&, const CustomChipWrite&) = default;
};
static_assert(sizeof(CustomChipWrite) == 8);

// The ten writes of one sound start, applied in order. A slot whose address is not an audio
// register is ignored, which is how an unused slot is written.
using CustomChipWriteList = std::array<CustomChipWrite, 10>;

// The published custom-chip register addresses the sound code uses.
namespace custom_chip {

inline constexpr std::uint32_t kDmacon = 0xDFF096;
inline constexpr std::uint32_t kIntena = 0xDFF09A;
inline constexpr std::uint32_t kIntreq = 0xDFF09C;

// Audio channel x's registers lie at 0xDFF0A0 + 16x.
inline constexpr std::uint32_t kAudioBase = 0xDFF0A0;
inline constexpr std::uint32_t kAudioChannelStride = 16;
inline constexpr std::uint32_t kLocationHigh = 0;  // AUDxLCH
inline constexpr std::uint32_t kLocationLow = 2;   // AUDxLCL
inline constexpr std::uint32_t kLength = 4;        // AUDxLEN
inline constexpr std::uint32_t kPeriod = 6;        // AUDxPER
inline constexpr std::uint32_t kVolume = 8;        // AUDxVOL

constexpr std::uint32_t audioRegister(std::size_t channel, std::uint32_t offset) {
    return kAudioBase + kAudioChannelStride * static_cast<std::uint32_t>(channel) + offset;
}

// The set/clear flag of DMACON, INTENA and INTREQ.
inline constexpr std::uint16_t kSetBit = 0x8000;
inline constexpr std::uint16_t kDmaMasterEnable = 0x0200;        // DMACON bit 9
inline constexpr std::uint16_t kInterruptMasterEnable = 0x4000;  // INTENA bit 14
inline constexpr std::uint16_t kAudioInterruptBits = 0x0780;     // bits 7..10, channels 0..3

constexpr std::uint16_t audioInterruptBit(std::size_t channel) {
    return static_cast<std::uint16_t>(0x80u << channel);
}

}  // namespace custom_chip

}  // namespace tvn
