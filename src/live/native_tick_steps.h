#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "live/native_race_state.h"

// The steps of one tick over the race state: each copies its records out of the live image,
// runs its routine and writes the results back as soon as the routine returns.
namespace tvn {

// Control reading; stage 0 when a unit of boost fuel was used.
void runControlInputStep(NativeRaceState& state);
// The player's car; its sample-start writes join the queue.
void runPlayerRaceStep(NativeRaceState& state);
// The same over any image, tables and queue (the restart runs it on a race state's parts).
void runPlayerCarStep(ChipRamImage& image, PlayerStepTables& tables,
                      std::vector<CustomChipWrite>& queue);
void runEngineSoundStep(NativeRaceState& state);
// Track progress, then, in a race with an opponent, the opponent's routines.
void runProgressAndOpponentStep(NativeRaceState& state);
// Sparks and dust: the particle list of the tick and their sound cues.
void runSparksStep(NativeRaceState& state);
// The front wheel sprites' bounce; stage 4.
void runWheelBounceStep(NativeRaceState& state);
// The same without its stage, as the restart runs it.
void runRestartWheelBounce(NativeRaceState& state);
// The bridge of track 5; the track records follow the moved bridge. Nothing on other tracks.
void runMovingBridgeStep(NativeRaceState& state);
void raiseBridgeStage(NativeRaceState& state);
// The cockpit's damage strip and holes, and their sound cues.
void runDamageStep(NativeRaceState& state);
// The race clocks; stage 1 with the routine's effects.
void runRaceTimingStep(NativeRaceState& state);
void raiseTimingStage(NativeRaceState& state);

// Appends the ten start writes of each cue, in order, from the effects table and the sound
// words as the image holds them; the sound words go back to the image after the last cue.
void queueSoundCues(NativeRaceState& state, std::span<const std::uint8_t> cues);

// Appends the writes that stop all four audio channels and their interrupts.
void queueAudioStop(NativeRaceState& state);

}  // namespace tvn
