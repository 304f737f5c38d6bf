#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "audio/custom_chip_write.h"
#include "common/chip_ram_image.h"
#include "race/player/control_input_step.h"
#include "race/rules/cockpit_effects_outputs.h"
#include "race/rules/race_timing.h"
#include "race/rules/replay_presentation_stage.h"
#include "race/track/track_records.h"

namespace tvn {

// The outer action byte: whether the race runs, restarted this tick, has finished or was quit.
inline constexpr std::uint8_t kOuterRunning = 0;
inline constexpr std::uint8_t kOuterRestarted = 1;
inline constexpr std::uint8_t kOuterFinished = 2;
inline constexpr std::uint8_t kOuterQuit = 3;

constexpr bool isTerminalOuterAction(std::uint8_t action) {
    return action == kOuterFinished || action == kOuterQuit;
}

// Raised at the fixed points of a tick with the live image and the timing effects (all zero
// except at the race timing stage).
using RaceStageCallback = std::function<void(state::replay::ReplayPresentationStage,
                                             const ChipRamImage&, const RaceTimingEffects&)>;

// What the native steps of a tick work on; the image first, as every step treats it.
struct NativeRaceState {
    // Reads the host records from `source` and starts from a running race with no restarts.
    explicit NativeRaceState(const ChipRamImage& source);

    ChipRamImage image;
    PlayerStepTables playerStepTables;  // its sound effects are re-read every player step
    TrackProgressData trackProgress;
    OpponentTrackData opponentTrack;
    std::uint32_t joystickInputWord = kInitialJoystickInputWord;
    std::vector<CustomChipWrite> registerWriteQueue;  // the sound code's writes of this tick
    ParticleList particles;                           // sparks and dust of this tick
    std::uint8_t particlePhase = 0;                   // b 0x1BBAC as the sparks step took it
    RestartTrackData restartTrack;
    std::uint8_t outerAction = kOuterRunning;
    std::uint32_t restartCount = 0;
    std::uint32_t fieldCount = 0;  // 50 Hz fields accumulated by the frame boundaries
    std::uint8_t progressValid = 1;
    RaceStageCallback stageCallback;  // empty: every stage is skipped
};

// Raises `stage` when a callback is set.
void raiseStage(NativeRaceState& state, state::replay::ReplayPresentationStage stage,
                const RaceTimingEffects& effects = {});

}  // namespace tvn
