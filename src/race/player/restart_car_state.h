#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/player/car_motion_block.h"
#include "race/track/segment_geometry.h"

// The restart reset's record; fields after the first two blocks are named by the image address
// they mirror.
namespace tvn {

struct RestartCarState {
    CarMotionBlock motion;     // 1
    SegmentGeometry geometry;  // 2: the geometry copy that begins the progress fields
    // 3
    std::uint32_t l1BCA4 = 0, l1BCA8 = 0, l1BCAC = 0, l1BC94 = 0, l1BC98 = 0, l1BC9C = 0;
    std::uint16_t w1BC60 = 0;
    std::uint8_t b1BB85 = 0;  // examined segment
    std::uint8_t b1BB1C = 0;  // car segment
    std::uint8_t b1BBD5 = 0, b1BBD6 = 0, b1BBDF = 0, b1BBE1 = 0, b1BBBB = 0, b1BB1A = 0;
    // The start chain: low byte b 0x1BBEA its position, high byte b 0x1BBE9 its velocity.
    std::uint16_t startChain = 0;
};

RestartCarState readRestartCarState(const ChipRamImage& image);

// Writes the motion block, then the progress fields as they stand in the image with their
// geometry copy replaced by block 2, then block 3.
void writeRestartCarState(ChipRamImage& image, const RestartCarState& state);

}  // namespace tvn
