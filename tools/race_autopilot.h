#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/track/track_records.h"

// A closed-loop driver for the player car: each tick it reads where the car is on the road and
// chooses the control mask a good player would: full thrust and boost down the straights, the
// brake early enough to take the next corner at a speed the car holds, and the key that keeps
// it on its line through the corner. Everything it decides comes from the image and the track in
// integer arithmetic, so the same race gives the same masks.
namespace tvn::headless {

// The corner whose steering rules the car this tick: the car's own segment when that is a
// corner, or the next one over the last two points before it, where the game already steers by
// the corner ahead.
struct AutopilotCorner {
    bool applies = false;
    bool turnsRight = false;     // the corner's own direction (its end flag against reversal)
    std::uint8_t shapeByte = 0;  // the corner's steering factor with no key held
};

// What the autopilot reads of the car each tick.
struct AutopilotView {
    std::uint8_t segment = 0;       // the car's segment
    std::int16_t lateral = 0;       // across the road: 0 .. 384 on it, 192 the centre line
    std::int16_t headingError = 0;  // the car's heading less the road's direction
    std::int16_t speed = 0;         // the speed word, signed: below 0 backwards
    std::uint8_t crashCounter = 0;  // non-zero while a crash or a fall plays out
    bool onGround = true;           // the wheels are on the road (no steering or thrust else)
    bool thrustLatched = false;     // up was pressed and the thrust stays on until down
    std::uint8_t boostFuel = 0;     // the boost left, in BCD; none at 0
    bool onCurve = false;           // the car's segment is a corner
    // Along the road to the start of the next corner, in progress units (256 a point); 0 on a
    // corner.
    std::int32_t distanceToCorner = 0;
    AutopilotCorner corner;
};

AutopilotView readAutopilotView(const ChipRamImage& image, const TrackProgressData& track);

// How the autopilot drives: as a skilful player, with boost down every straight, or as a plain
// one who never boosts (slower than the opponent on most tracks, so that seasons are lost
// too).
enum class AutopilotStyle { Skilful, Plain };

// The control mask for race tick `tick` (up 1, down 2, left 4, right 8, fire 16): a function of
// the view, the tick and the style alone.
std::uint32_t nextAutopilotMask(const AutopilotView& view, std::uint32_t tick,
                                AutopilotStyle style = AutopilotStyle::Skilful);

}  // namespace tvn::headless
