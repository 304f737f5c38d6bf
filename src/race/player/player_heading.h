#pragma once

#include <array>
#include <cstdint>

#include "race/track/segment_geometry.h"
#include "race/track/track_tables.h"

// The player car following the road's heading during full driving: the heading error against
// the segment, the steering toward the road and the yaw torque of the step.
namespace tvn::motion {

struct HeadingState {
    SegmentGeometry geometry;     // the geometry copy of the car's segment
    std::uint8_t segment = 0;     // b 0x1BB85
    std::uint8_t turnSide = 0;    // b 0x1BBC6: sign of the last heading error, 0 when none
    std::uint8_t sideFlip = 0;    // b 0x1BB5D
    std::uint8_t b1BB1A = 0;      // the turn factor
    std::uint8_t b1BB1B = 0;      // d XOR the error's high byte
    std::uint16_t yaw = 0;        // w 0x1BCE6
    std::uint16_t error = 0;      // w 0x1BBF6
    std::uint16_t magnitude = 0;  // w 0x1BC2A
    std::uint16_t scaled = 0;     // w 0x1BC3C
    std::uint16_t yawTorque = 0;  // TY, w 0x1BCFE
};

struct HeadingInputs {
    std::uint8_t carSegment = 0;          // b 0x1BB1C
    std::uint8_t progressPoint = 0;       // b 0x1BB0A: high byte of the progress word
    std::uint8_t headingLow = 0;          // b 0x1BC33
    std::uint16_t roadDirection = 0;      // w 0x1BD5A
    std::uint16_t speedWord = 0;          // w 0x1BD30
    std::uint16_t yawRate = 0;            // RY, w 0x1BCF2
    std::uint8_t onGround = 0;            // b 0x1BB7E
    std::array<std::uint16_t, 3> bias{};  // w 0x6125A, 0x6125C, 0x6125E
};

// Turns yaw toward the road by the heading error held in `state.error` and `state.magnitude`.
void steerTowardTrack(std::uint16_t speedWord, HeadingState& state);

// Loads the car's segment, measures the heading error and sets the yaw torque. Segment loads
// fail as loadSegmentGeometry does.
void followTrackHeading(const TrackTables& tables, const HeadingInputs& inputs,
                        HeadingState& state);

}  // namespace tvn::motion
