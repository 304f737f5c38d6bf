#pragma once

#include <array>
#include <cstdint>

#include "race/player/car_motion_block.h"
#include "race/player/restart_car_state.h"
#include "race/rules/race_flow_state.h"

// The race's decisions between ticks: whether it is over, paused, restarted or left, and the
// display buffer flip of every frame boundary. Each step changes only the record fields it
// names and reports its outcome as a RaceFlowCommands.
namespace tvn {

// Kinds of RaceFlowCommands.
inline constexpr std::uint8_t kFlowNothing = 0;
inline constexpr std::uint8_t kFlowRestart = 1;
inline constexpr std::uint8_t kFlowRaceOver = 2;  // also the exit and the frame boundary
inline constexpr std::uint8_t kFlowQuit = 3;
inline constexpr std::uint8_t kFlowPause = 4;

struct RaceFlowCommands {
    std::uint8_t kind = kFlowNothing;
    // The original command words: low byte the command code, high byte its argument.
    std::array<std::uint16_t, 11> commands{};
    std::uint32_t commandCount = 0;
    std::uint8_t restartSegment = 0;  // where the respawn search starts (restart only)
    std::uint16_t exitWord = 0;       // a copy of w 0x23C32 (exit only)

    friend bool operator==(const RaceFlowCommands&, const RaceFlowCommands&) = default;
};

RaceFlowCommands decideOuterAction(const RaceFlowInput& input, RaceFlowState& state);
RaceFlowCommands frameBoundaryCommands(RaceFlowState& state);
RaceFlowCommands stepPauseToggle(const RaceFlowInput& input, RaceFlowState& state);
RaceFlowCommands stepRestartRequest(const RaceFlowInput& input, RaceFlowState& state);
RaceFlowCommands raceExitStep(const RaceFlowInput& input, RaceFlowState& state);
RaceFlowCommands raceQuitStep(const RaceFlowInput& input, RaceFlowState& state);

// Swaps the shown and the drawn display buffer unless the six-field hold is running; true when
// it flipped.
bool flipDisplayBuffers(RaceFlowState& state);

// Puts the car back on the road after a fall: lifted above the track (higher when restarted
// at speed) and moved sideways away from the edge it fell over. `coefficients` are the car's
// motion coefficients (w 0x1C230 + 2k).
void resetCarAtRestart(bool atSpeed, const MotionCoefficients& coefficients,
                       RestartCarState& state);

// Starts the start-chain lift again: velocity 8, position 176.
void setRestartChainWord(RestartCarState& state);

// The 32 particle y words (w 0x1C3C0 + 2k) as sixteen longs, each particle at 212: below the
// visible picture, so every spark and dust particle is hidden.
std::array<std::uint32_t, 16> hideAllParticles();

}  // namespace tvn
