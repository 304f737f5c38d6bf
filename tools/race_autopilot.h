#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/track/track_records.h"

// A closed-loop driver for the player car: each tick it reads where the car is on the road and
// chooses the control mask that keeps it on the road round the lap. Everything it decides comes
// from the image and the track in integer arithmetic, so the same race gives the same masks.
namespace tvn::headless {

// What the autopilot reads of the car each tick.
struct AutopilotView {
    std::uint8_t segment = 0;       // the car's segment
    std::int16_t lateral = 0;       // across the road: 0 .. 384 on it, 192 the centre line
    std::int16_t headingError = 0;  // the car's heading less the road's direction
    std::int16_t speed = 0;         // the speed word, signed: below 0 backwards
    std::uint8_t crashCounter = 0;  // non-zero while a crash or a fall plays out
    bool nextIsCurve = false;       // the segment after the car's is a corner
    bool onCurve = false;           // the car's segment is a corner
};

AutopilotView readAutopilotView(const ChipRamImage& image, const TrackProgressData& track);

// The control mask for race tick `tick` (up 1, down 2, left 4, right 8, fire 16): a function of
// the view and the tick alone.
std::uint32_t nextAutopilotMask(const AutopilotView& view, std::uint32_t tick);

}  // namespace tvn::headless
