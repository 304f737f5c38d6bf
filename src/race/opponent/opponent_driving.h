#pragma once

#include <cstdint>
#include <span>

#include "common/chip_ram_image.h"
#include "race/opponent/opponent_state.h"
#include "race/track/segment_geometry.h"
#include "race/track/track_records.h"

// The computer opponent follows the track segment by segment with a speed, a progress word and
// a lateral position; a three-point suspension gives it its heights and bounce.
namespace tvn {

// The read-only bytes every opponent step takes from the image.
struct OpponentInputs {
    std::uint8_t play = 0;           // b 0x1BBC4: the opponent moves only while non-zero
    std::uint8_t hold = 0;           // b 0x1BB74: and not while this is non-zero
    std::uint8_t mode = 0;           // b 0x57C3C
    std::uint8_t playerControl = 0;  // b 0x1BBCD: bit 7 pauses the manoeuvre count-down
    std::uint8_t skill = 0;          // b 0x1CA29: 0..31
    std::uint8_t throttleLow = 0;    // b 0x1BAFC
    std::uint8_t throttleHigh = 0;   // b 0x1BAFD
    std::uint8_t headingLow = 0;     // b 0x1BC4B: low byte of the segment heading
};

OpponentInputs readOpponentInputs(const ChipRamImage& image);

// Suspension, manoeuvres, throttle, speed and progress along the track. Does nothing unless the
// opponent plays and is not held. Fails with std::out_of_range "Opponent driving data outside
// original valid domain" for a skill of 32 or more, an empty track or a segment outside it.
void stepOpponent(const OpponentInputs& inputs, const OpponentTrackData& track,
                  OpponentState& state);

// Places the opponent's body on the track database: its corner points in the viewer's cell
// frame and the track heights under its wheels. Fails as stepOpponent does, and with
// std::out_of_range "Opponent geometry outside supplied database" for a read outside it.
void stepOpponentDriving(const OpponentInputs& inputs, const OpponentTrackData& track,
                         OpponentState& state);

// Once at race start: places the body and sets the four heights a random step above the track.
void placeOpponentAtStart(const OpponentInputs& inputs, const OpponentTrackData& track,
                          OpponentState& state);

// The pieces of the steps, exposed for their own tests.
namespace opponent {

// The failure of stepOpponent and stepOpponentDriving for a skill, track or segment outside
// the tables.
void checkDrivingDomain(const OpponentInputs& inputs, const OpponentTrackData& track,
                        const OpponentState& state);
// The 238/256 factor applied to every increment, 16-bit.
std::int16_t damp(std::int32_t v);
void stepOpponentSuspension(const OpponentInputs& inputs, const OpponentTrackData& track,
                            OpponentState& state);
void updateOpponentSpeed(OpponentState& state);
// Moves the opponent along its segment by its speed, into the next one at the segment's end.
void advanceOpponentProgress(const OpponentTrackData& track, OpponentState& state);
// Height of side point a (even: side A, odd: side B) of the given segment, >> 5.
std::int16_t opponentTrackHeight(const SegmentGeometry& geometry,
                                 std::span<const std::uint8_t> database, std::uint8_t point);
// The tilt table index of the height difference between the two front wheels.
std::uint32_t tiltIndex(std::uint16_t height0, std::uint16_t height1);

}  // namespace opponent

}  // namespace tvn
