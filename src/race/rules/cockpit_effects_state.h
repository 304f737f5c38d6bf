#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"

// The cockpit effect steps' record; fields are named for what they hold, or for the image
// address they mirror where the race logic gives no meaning.
namespace tvn {

struct CockpitEffectsState {
    // 1
    std::uint32_t randomState = 0;  // the random generator's state
    std::uint8_t randomOutput = 0;  // and its output byte
    std::uint8_t periodBits = 0;
    std::uint16_t engineStep = 0, sparkSoundPeriod = 0, dustSoundPeriod = 0;
    std::uint8_t sparkSoundFlag = 0, sparkStrength = 0, particleCount = 0, particleSlot = 0;
    // 2: entry n, word j mirrors w 0x1C380 + 64j + 2n (four rows of 32 words in the image)
    std::array<std::array<std::uint16_t, 4>, 32> particles{};
    // 3
    std::uint8_t wheelBounceBits = 0, wheelBase = 0, wheelSpriteFlag = 0;
    // 4: the two wheel words, read from w 0x6A1A6 and w 0x6A176; the writer spreads them
    std::uint16_t wheelWordE = 0;
    std::uint16_t wheelWordH = 0;
    // 5
    std::uint8_t wheelDamage0 = 0, wheelDamage1 = 0, wheelDamage2 = 0, impactFlag = 0,
                 damageTarget = 0;
    std::uint8_t damageDrawn = 0;  // damage
    std::uint8_t crackRow = 0, crackColour = 0, holeCountdown = 0, holesLeft = 0, impactVolume = 0,
                 finishCountdown = 0, wreckByte = 0, thrustBlock = 0, b1BC56 = 0,
                 messageFirstEntry = 0, messageEntries = 0, messageShown = 0;
    // 6..9: the strip of 8 rows x 256 pixels at column 32 of both display buffers; pixel i
    // is row i >> 8, column i & 0xFF.
    std::array<std::uint8_t, 2048> pixelMask{};  // 1 where buffer 1's colour is not 0
    std::array<std::uint8_t, 2048> drawMask{};   // pixels the writer paints; cleared on reading
    std::array<std::uint8_t, 2048> buffer1Colours{};
    std::array<std::uint8_t, 2048> buffer2Colours{};
};

// Both fail with "Damage framebuffer pair is outside Chip RAM" (std::invalid_argument) when the
// buffer pair's base (l 0x6A584) is odd or outside 4,096 .. 0x70600, before touching anything.
CockpitEffectsState readCockpitEffectsState(const ChipRamImage& image);
void writeCockpitEffectsState(ChipRamImage& image, const CockpitEffectsState& state);

}  // namespace tvn
