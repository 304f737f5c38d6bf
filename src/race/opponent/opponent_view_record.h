#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/track/observer_transform.h"

namespace tvn {

// What the presentation frame keeps of the opponent; fields are named for what they hold.
struct OpponentViewRecord {
    std::uint16_t bodyHeight0 = 0, bodyHeight1 = 0, bodyHeight2 = 0, bodyHeight3 = 0, cornerX5 = 0,
                  cornerX8 = 0, cornerX7 = 0, cornerX10 = 0, cornerZ5 = 0, cornerZ8 = 0,
                  cornerZ7 = 0, cornerZ10 = 0, trackHeight0 = 0, trackHeight1 = 0, trackHeight2 = 0;
    std::uint16_t sixteenthWord = 0;  // always 0
    // Zero but for quadrant (w 0x1BC30), eyeHeight (w 0x1BBFA), yawInQuadrant (w 0x1BC2E),
    // pitchOffset (w 0x1BC42), rollSine (w 0x1C250) and rollCosine (w 0x1C252); the frame puts
    // its own observer transform in its place.
    ObserverTransform cameraSlot;
    std::uint16_t carDistance = 0, opponentLateralWord = 0;
    // The low word of l 0x68144 minus 15,744, or 0 when that long is below 15,744.
    std::uint16_t depthWord = 0;
    std::uint8_t leadByte = 0, sideStepFlag = 0, viewMode = 0;
    std::array<std::uint8_t, 16> spare{};  // always 0

    friend bool operator==(const OpponentViewRecord&, const OpponentViewRecord&) = default;
};

OpponentViewRecord readOpponentViewRecord(const ChipRamImage& image);

}  // namespace tvn
