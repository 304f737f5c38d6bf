#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/track/observer_transform.h"

namespace tvn {

// What the presentation frame keeps of the opponent; fields named by the image address they
// mirror.
struct OpponentViewRecord {
    std::uint16_t w1BF64 = 0, w1BF66 = 0, w1BF68 = 0, w1BF6A = 0, w1BD98 = 0, w1BD9E = 0,
                  w1BD9C = 0, w1BDA2 = 0, w1BDB8 = 0, w1BDBE = 0, w1BDBC = 0, w1BDC2 = 0,
                  w1BD86 = 0, w1BD88 = 0, w1BD8A = 0;
    std::uint16_t sixteenthWord = 0;  // always 0
    // Zero but for quadrant (w 0x1BC30), eyeHeight (w 0x1BBFA), yawInQuadrant (w 0x1BC2E),
    // pitchOffset (w 0x1BC42), rollSine (w 0x1C250) and rollCosine (w 0x1C252); the frame puts
    // its own observer transform in its place.
    ObserverTransform cameraSlot;
    std::uint16_t w1BC38 = 0, w1BBEC = 0;
    // The low word of l 0x68144 minus 15,744, or 0 when that long is below 15,744.
    std::uint16_t depthWord = 0;
    std::uint8_t b1BBB8 = 0, b1BBBA = 0, b1BB8F = 0;
    std::array<std::uint8_t, 16> spare{};  // always 0
};

OpponentViewRecord readOpponentViewRecord(const ChipRamImage& image);

}  // namespace tvn
