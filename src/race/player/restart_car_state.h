#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/player/car_motion_block.h"
#include "race/track/segment_geometry.h"

// The restart reset's record; fields are named for what they hold, or for the image address they
// mirror where the race logic gives no meaning.
namespace tvn {

struct RestartCarState {
    CarMotionBlock motion;     // 1
    SegmentGeometry geometry;  // 2: the geometry copy that begins the progress fields
    // 3
    std::uint32_t groundHeight0 = 0, groundHeight1 = 0, groundHeight2 = 0, wheelHeight0 = 0,
                  wheelHeight1 = 0, wheelHeight2 = 0;
    std::uint16_t restHeight = 0;
    std::uint8_t examinedSegment = 0;  // examined segment
    std::uint8_t playerSegment = 0;    // car segment
    std::uint8_t clearWordHigh = 0, clearWordLow = 0, crashCounter = 0, fallSide = 0, b1BBBB = 0,
                 b1BB1A = 0;
    // The start chain: low byte b 0x1BBEA its position, high byte b 0x1BBE9 its velocity.
    std::uint16_t startChain = 0;
};

RestartCarState readRestartCarState(const ChipRamImage& image);

// Writes the motion block, then the progress fields as they stand in the image with their
// geometry copy replaced by block 2, then block 3.
void writeRestartCarState(ChipRamImage& image, const RestartCarState& state);

}  // namespace tvn
