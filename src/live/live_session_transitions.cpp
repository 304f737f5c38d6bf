/*
 * Ends a race on the scene's state: a quit turns a running race terminal, an exit applies the
 * closing steps to the live image and copies it out, and a checkpoint gives the caller the same
 * result without changing the scene. Both exits demand a terminal outer action, so a running race
 * must finish or be quit first. The scene's raceExitApplied flag keeps the closing steps from
 * running twice on one image.
 */
#include <stdexcept>

#include "common/image_map/race_addresses.h"
#include "common/image_map/track_addresses.h"
#include "live/live_session.h"
#include "race/rules/local_driver_race.h"
#include "race/rules/race_flow_state.h"
#include "race/rules/race_flow_steps.h"

namespace tvn {

namespace {

// A local championship's race with an opponent keeps the driver's car state at its exit.
bool needsAfterRaceStep(const ChipRamImage& image) {
    // Bit 7 of the race flags marks a race with an opponent.
    return image.readByte(track_address::kAdditionalLocalPlayers) != 0 &&
           (image.readByte(race_address::kRaceFlags) & 0x80) != 0;
}

// The race exit on `image`: the local championship's after-race step where it applies, then
// the original exit step.
void applyRaceExit(ChipRamImage& image) {
    if (needsAfterRaceStep(image)) {
        recordLocalDriverAfterRace(image);
    }
    // The flow state is read only after the after-race step, so the exit step sees anything that
    // step changed.
    RaceFlowState flow = readRaceFlowState(image);
    raceExitStep(readRaceFlowInput(image), flow);
    writeRaceFlowState(image, flow);
}

}  // namespace

void LiveSession::quitRace() {
    if (scene_ == nullptr) {
        throw std::logic_error("Race quit requires a live scene");
    }
    stopLapRecording(*scene_);
    NativeRaceState& state = scene_->state;
    // A race that has already ended keeps its action: quitting after a finish leaves it at 2, not
    // 3. The lap recording is stopped either way.
    if (isTerminalOuterAction(state.outerAction)) {
        return;
    }
    RaceFlowState flow = readRaceFlowState(state.image);
    const RaceFlowCommands quit = raceQuitStep(readRaceFlowInput(state.image), flow);
    state.outerAction = quit.kind;
    writeRaceFlowState(state.image, flow);

    // No tick runs after a terminal action, so no new frame would carry the quit; the frames
    // already held are changed instead.
    if (!frames_.empty()) {
        PresentationFrame& newest = frames_.back();
        newest.outerAction = state.outerAction;
        newest.audio.outerAction = state.outerAction;
        // Older frames become copies of the newest, which leaves nothing to blend between. With
        // two frames only index 0 is overwritten.
        for (std::size_t k = 0; k + 1 < frames_.size(); ++k) {
            frames_[k] = newest;
        }
    }
    cache_.index = -1;
}

void LiveSession::exitRace(ChipRamImage& image) {
    if (scene_ == nullptr || !isTerminalOuterAction(scene_->state.outerAction)) {
        throw std::logic_error("Race exit requires a terminal transition");
    }
    ChipRamImage& live = scene_->state.image;
    if (!scene_->raceExitApplied) {
        applyRaceExit(live);
        scene_->raceExitApplied = true;
    }
    image = live;
}

void LiveSession::exitAtCheckpoint(ChipRamImage& image) const {
    if (scene_ == nullptr || !isTerminalOuterAction(scene_->state.outerAction)) {
        throw std::logic_error("Checkpoint exit requires a finished race");
    }
    const ChipRamImage& live = scene_->state.image;
    image = live;
    // The steps run on the caller's copy and the flag stays clear, so a later exitRace still
    // applies them once to the live image.
    if (!scene_->raceExitApplied) {
        applyRaceExit(image);
    }
}

}  // namespace tvn
