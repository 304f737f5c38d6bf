#pragma once

#include <cstdint>
#include <vector>

#include "audio/custom_chip_write.h"
#include "common/chip_ram_image.h"
#include "live/native_race_state.h"
#include "race/track/track_records.h"

// What happens between the ticks of a race: the end-of-tick decision (run on, restart, finished,
// quit), the frame boundary with its display flip, and the restart that puts a fallen car back
// on the road. Native race start-up runs the same restart on a race state of its own.
namespace tvn {

// The end of every tick. Asks the race flow whether the race is over; if not, whether it is
// paused, restarted or quit; runs the frame boundary, and on a restart the whole restart after
// stopping the audio. Writes the outer action last, so a failure leaves the previous one.
// Fails with std::invalid_argument "Paused capture needs an unpause timeline" when the race is
// already paused: a live race has no pause timeline.
void resolveOuterAction(NativeRaceState& state);

// Stage 6, then the display flip: the six-field hold found in the image is added to the field
// count, cleared, and set again by the flip.
void runFrameBoundary(NativeRaceState& state);

// The restart: the car put back on the road from `segment` (the respawn search start), the
// wheels, the particles hidden, two half ticks of the race logic (stages 4, 1, 6, 4, 1, 2, 6)
// and the restart sound cue. Counts one restart.
void runRestartSequence(NativeRaceState& state, std::uint8_t segment);

// The car's reset of a restart: respawn search from `segment`, its place on the segment, one
// player step (its writes join `queue`), lifted and moved aside, the start chain again.
void resetCarForRestart(ChipRamImage& image, std::uint8_t segment,
                        const RestartTrackData& restartTrack,
                        const TrackProgressData& trackProgress, PlayerStepTables& tables,
                        std::vector<CustomChipWrite>& queue);

// Hides every spark and dust particle: all 32 particle y words (w 0x1C3C0 + 2k) become 0x00D4.
void writeLapTrail(ChipRamImage& image);

// Rotates the car's position into its heading quadrant and stores the progress fields.
void runMotionTransform(ChipRamImage& image);

}  // namespace tvn
