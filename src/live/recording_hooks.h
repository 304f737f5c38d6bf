#pragma once

#include "common/chip_ram_image.h"
#include "live/native_race_scene.h"
#include "live/native_race_state.h"
#include "race/rules/race_timing.h"
#include "records/lap/lap_driver_record.h"
#include "records/lap/movement_observation.h"
#include "records/lap/timing_observation.h"

// What the scene's stage callback hands the records inside a tick: at stage 4 the car to the
// lap crossing observer, the Enhanced clock and the lap recorder; at stage 1 the race timing
// step's lap event to the same three, and each completed lap to the Hall capture.
namespace tvn {

// The tick's time stamp: (ticks before this one + 1 when the race was restarted in it) x
// 120,000 microseconds, so that the two half ticks of a restart are stamped one tick later.
std::int64_t recordingFrameTime(const NativeRaceScene& scene);

runtime::TimingObservation readTimingObservation(const NativeRaceScene& scene,
                                                 const ChipRamImage& image);

// On the bridge track the observation carries the bridge's state, taken from the image's
// generated track stream and the scene's track data.
runtime::MovementObservation readMovementObservation(const NativeRaceScene& scene,
                                                     const ChipRamImage& image);

// The driver slot's name and race total; invalid for a slot of 12 or more.
runtime::LapDriverRecord readLapDriverRecord(const ChipRamImage& image);

// The records' share of the stage callback: stages 4 and 1; the others do nothing here.
void runRecordingStage(NativeRaceScene& scene, state::replay::ReplayPresentationStage stage,
                       const ChipRamImage& image, const RaceTimingEffects& effects);

}  // namespace tvn
