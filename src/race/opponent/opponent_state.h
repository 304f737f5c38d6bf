#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/track/track_progress_state.h"

// The opponent steps' record; fields are named for what they hold, or for the image address they
// mirror where the race logic gives no meaning.
namespace tvn {

struct OpponentState {
    // 1: the opponent works in the same progress fields as the player.
    TrackProgressState progress;
    // 2
    std::uint32_t randomState = 0;  // the random generator's state
    std::uint8_t randomOutput = 0;  // and its output byte
    std::uint8_t opponentSegment = 0, progressFraction = 0, opponentGroundFlag = 0, leadByte = 0,
                 alongside = 0, manoeuvreCountdown = 0, manoeuvrePhase = 0, manoeuvreTimer = 0,
                 manoeuvreOverride = 0, steerLeft = 0, steerRight = 0, throttleState = 0,
                 targetSpeed = 0;
    std::uint8_t opponentLateral = 0;  // read only: never written back
    // 3
    std::uint16_t opponentProgress = 0, opponentSpeed = 0, opponentThrottle = 0,
                  largestCompression = 0;
    std::array<std::uint16_t, 3> springLoads{};           // w 0x1BD5E .. w 0x1BD62
    std::array<std::uint16_t, 3> previousCompressions{};  // w 0x1BD6E .. w 0x1BD72
    std::array<std::uint16_t, 3> verticalSpeeds{};        // w 0x1BD76 .. w 0x1BD7A
    std::array<std::uint16_t, 3> springTerms{};           // w 0x1BD7E .. w 0x1BD82
    // 4
    std::array<std::uint16_t, 4> heights{};       // w 0x1BD66 .. w 0x1BD6C
    std::array<std::uint16_t, 4> trackHeights{};  // w 0x1BD86 .. w 0x1BD8C
    std::array<std::uint16_t, 4> bodyHeights{};   // w 0x1BF64 .. w 0x1BF6A
    // 5
    std::array<std::uint16_t, 16> cornerX{};  // w 0x1BD8E + 2k
    std::array<std::uint16_t, 16> cornerZ{};  // w 0x1BDAE + 2k
    // 6
    std::uint16_t sideHeight0 = 0, sideHeight1 = 0, sideHeight2 = 0, sideHeight3 = 0,
                  sideHeight4 = 0, sideHeight5 = 0, behindProgress = 0, behindPointProgress = 0,
                  relativeHeading = 0, wheelLateral = 0, sideInterpolation = 0, outlineZ = 0,
                  w1BB2C = 0, opponentLateralWord = 0;
    // 7
    std::uint32_t l1BB18 = 0;  // read only: its bytes are written from their own fields
    std::uint8_t behindSegment = 0, opponentBehindSegment = 0, tilt = 0, sideCarry = 0,
                 sideFraction = 0, sideStepFlag = 0, databaseByte = 0, b1BB18 = 0, b1BB19 = 0;
};

OpponentState readOpponentState(const ChipRamImage& image);

// Writes the progress fields with writeTrackProgressState, then every other field but b 0x1BBED
// and l 0x1BB18.
void writeOpponentState(ChipRamImage& image, const OpponentState& state);

}  // namespace tvn
