#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"

// The race flow steps' records; fields are named for what they hold, or for the image address
// they mirror where the race logic gives no meaning.
namespace tvn {

struct RaceFlowState {
    std::uint8_t finishDone = 0, bufferPhase = 0, fallTimer = 0, finishCountdown = 0, fallByte = 0,
                 finishFlags = 0, pairWordLow = 0, pairWordHigh = 0, pauseWordLow = 0,
                 pauseWordHigh = 0, messageShown = 0, messageEntries = 0, messageFirstEntry = 0,
                 bannerCode = 0;
    // Host-only: they keep the message word and byte 0x5E65B during a pause, and belong to no
    // image address (never read, never written back).
    std::array<std::uint8_t, 3> spare{};
    std::uint8_t bufferToggle = 0;
    std::uint8_t sixFieldHold = 0;  // the six-field hold
    std::uint8_t bufferPhaseCopy = 0, secondScreenMarker = 0, opponentMode = 0, holesLeft = 0;
    std::uint16_t engineStep = 0, driveWord = 0, dmaconWord = 0;
    std::uint32_t displayedScreenPointer = 0, hiddenScreenPointer = 0, objectScreenPointer = 0,
                  viewOriginPointer = 0, secondScreenPointer = 0, savedSeed = 0;
};

struct RaceFlowInput {
    std::uint8_t crashCounter = 0, onGround = 0, offTrack = 0;
    std::uint8_t heightHighByte = 0;  // the height word's high byte
    std::uint8_t lastRoadSegment = 0, raceComplete = 0, bannerCountdown = 0, holeCountdown = 0,
                 holesLeft = 0;
    std::uint8_t pauseKey = 0;  // 1 when the key table entry 0xEAEF is 0xB3 (key down)
    std::uint8_t quitKey = 0;   // 1 when 0xEB1B is 0xB3
    std::uint8_t raceFlags = 0, raceHolesLeft = 0, randomOutput = 0;
    std::uint16_t exitWord = 0;
    std::uint32_t randomState = 0;
};

RaceFlowState readRaceFlowState(const ChipRamImage& image);
void writeRaceFlowState(ChipRamImage& image, const RaceFlowState& state);
RaceFlowInput readRaceFlowInput(const ChipRamImage& image);

}  // namespace tvn
