/*
 * Closes each tick of a native race and puts a restarted car back on the road. The race's fields
 * live in the chip RAM image: each step reads a group of them into a struct, changes it and writes
 * it back, so a copy held across another step that writes the image is out of date. The tick's end
 * first asks whether the race is over, then runs the frame boundary, and looks at pause and
 * restart only in a race that goes on. A restart plays two half ticks of race logic, each closed
 * by a frame boundary of its own.
 */
#include "live/race_transitions.h"

#include <array>
#include <stdexcept>

#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/sound_addresses.h"
#include "common/image_map/track_addresses.h"
#include "live/native_tick_steps.h"
#include "race/player/car_motion_block.h"
#include "race/player/restart_car_state.h"
#include "race/player/restart_search.h"
#include "race/rules/race_flow_state.h"
#include "race/rules/race_flow_steps.h"
#include "race/track/segment_location.h"
#include "race/track/track_progress.h"
#include "race/track/track_progress_state.h"

namespace tvn {

namespace {

using state::replay::ReplayPresentationStage;

constexpr std::uint8_t kRestartCue = 7;

// The fields a frame boundary accounts for are the 50 Hz fields the original display would
// have shown. The opponent's hold, which a car's landing arms, is a count of such fields
// and falls with them: without it the opponent would stand at the start line for good.
void accountFields(NativeRaceState& state, std::uint8_t fields) {
    state.fieldCount += fields;
    const std::uint8_t hold = state.image.readByte(opponent_address::kOpponentHold);
    // Stops at zero: a hold of 3 less 6 fields gives 0, where a plain byte subtraction would wrap
    // to 253 and hold the opponent again.
    state.image.writeByte(opponent_address::kOpponentHold,
                          hold > fields ? static_cast<std::uint8_t>(hold - fields) : 0);
}

void countDownHalfTick(ChipRamImage& image) {
    image.writeByte(race_address::kHalfTickCounter,
                    static_cast<std::uint8_t>(image.readByte(race_address::kHalfTickCounter) - 1));
}

void runRestartBody(NativeRaceState& state, std::uint8_t segment) {
    ChipRamImage& image = state.image;
    // Counted before any step runs: the recording stages compare this count with the one at the
    // tick's start, and stamp their observations one tick later once the two differ.
    ++state.restartCount;
    resetCarForRestart(image, segment, state.restartTrack, state.trackProgress,
                       state.playerStepTables, state.registerWriteQueue);
    runRestartWheelBounce(state);
    writeLapTrail(image);

    // Two half ticks of the race logic bring the car down onto the road.
    runProgressAndOpponentStep(state);
    runSparksStep(state);
    runWheelBounceStep(state);
    runRaceTimingStep(state);
    countDownHalfTick(image);
    runFrameBoundary(state);

    // Unlike the first half tick, this one runs the player's race step and, further down, raises
    // the bridge stage. Before the first, the car had its player step inside resetCarForRestart.
    runPlayerRaceStep(state);
    runProgressAndOpponentStep(state);
    runSparksStep(state);
    runWheelBounceStep(state);
    runRaceTimingStep(state);
    countDownHalfTick(image);
    raiseBridgeStage(state);
    runFrameBoundary(state);

    image.writeByte(season_address::kOpponentMode, 0x80);
    image.writeByte(car_address::kFullDriving, 0x80);
    // The flip of the second boundary has left a new six-field hold. It is counted here and then
    // cleared, so that the next boundary does not count the same fields again.
    accountFields(state, image.readByte(race_address::kSixFieldHold));
    image.writeByte(race_address::kSixFieldHold, 0);
    image.writeByte(race_address::kSecondCountdown, 0);
    image.writeWord(track_address::kByte1BB1A, 0);
    image.writeWord(sound_address::kDmaconWord, 0x8020);
    const std::array<std::uint8_t, 1> cue = {kRestartCue};
    queueSoundCues(state, cue);
    runEngineSoundStep(state);
}

}  // namespace

void resolveOuterAction(NativeRaceState& state) {
    ChipRamImage& image = state.image;
    RaceFlowState flow = readRaceFlowState(image);
    const RaceFlowCommands decision = decideOuterAction(readRaceFlowInput(image), flow);
    writeRaceFlowState(image, flow);

    std::uint8_t outer = kOuterRunning;
    if (decision.kind == kFlowRaceOver) {
        if (image.readByte(race_address::kRaceComplete) == 0) {
            raiseStage(state, ReplayPresentationStage::finish);
        }
        runFrameBoundary(state);
        flow = readRaceFlowState(image);
        outer = frameBoundaryCommands(flow).kind;
        writeRaceFlowState(image, flow);
        queueAudioStop(state);
    } else {
        // The flow is read again after the boundary, which changes the hold and the display
        // buffers in the image; writing back the copy from before it would undo the flip.
        runFrameBoundary(state);
        flow = readRaceFlowState(image);
        // The throw comes before the write-back, so nothing the pause step did to `flow` reaches
        // the image, though the frame boundary has already run.
        if (stepPauseToggle(readRaceFlowInput(image), flow).kind == kFlowPause) {
            throw std::invalid_argument("Paused capture needs an unpause timeline");
        }
        const RaceFlowCommands request = stepRestartRequest(readRaceFlowInput(image), flow);
        // Stored before the restart, whose own boundaries read and write the flow in the image;
        // storing this copy afterwards would bring back the state from before them.
        writeRaceFlowState(image, flow);
        outer = request.kind;
        if (request.kind == kFlowRestart) {
            // Queued ahead of the restart body, which ends by queueing its cue and running the
            // engine sound step.
            queueAudioStop(state);
            runRestartBody(state, request.restartSegment);
        }
    }
    state.outerAction = outer;
}

void runFrameBoundary(NativeRaceState& state) {
    raiseStage(state, ReplayPresentationStage::frameBoundary);
    RaceFlowState flow = readRaceFlowState(state.image);
    accountFields(state, flow.sixFieldHold);
    // Cleared before the flip, not after: the flip sets the hold that the next boundary has to
    // count.
    flow.sixFieldHold = 0;
    flipDisplayBuffers(flow);
    writeRaceFlowState(state.image, flow);
}

// The same body as a restart at the tick's end, but with no audio stop queued and no outer action
// written; those stay with the caller.
void runRestartSequence(NativeRaceState& state, std::uint8_t segment) {
    runRestartBody(state, segment);
}

void resetCarForRestart(ChipRamImage& image, std::uint8_t segment,
                        const RestartTrackData& restartTrack,
                        const TrackProgressData& trackProgress, PlayerStepTables& tables,
                        std::vector<CustomChipWrite>& queue) {
    // The motion transform and the player step work on the image itself, so each copy of the car
    // must be written before they run and read again after them.
    RestartCarState car = readRestartCarState(image);
    restartAtSegment(restartTrack, segment, car);
    writeRestartCarState(image, car);
    runMotionTransform(image);

    TrackProgressState progress = readNearTrackFrameInputs(image);
    locateOnSegment(trackProgress, readTrackProgressCarWords(image), progress);
    classifyLateralZone(progress);
    writeTrackProgressState(image, progress);

    runPlayerCarStep(image, tables, queue);

    car = readRestartCarState(image);
    resetCarAtRestart(image.readByte(opponent_address::kOpponentPlaying) != 0,
                      readMotionCoefficients(image), car);
    writeRestartCarState(image, car);
    // Run a second time because the reset has just moved the car; the quadrant position stored
    // earlier belongs to its former place.
    runMotionTransform(image);

    car = readRestartCarState(image);
    setRestartChainWord(car);
    writeRestartCarState(image, car);
}

void writeLapTrail(ChipRamImage& image) {
    const std::array<std::uint32_t, 16> hidden = hideAllParticles();
    for (std::uint32_t k = 0; k < hidden.size(); ++k) {
        // Each long covers two neighbouring y words: k = 3 writes at offset 12, the words of
        // particles 6 and 7.
        image.writeLong(cockpit_address::kParticleY + 4 * k, hidden[k]);
    }
}

void runMotionTransform(ChipRamImage& image) {
    TrackProgressState progress = readNearTrackFrameInputs(image);
    toQuadrantFrame(readTrackProgressCarWords(image), progress);
    writeTrackProgressState(image, progress);
}

}  // namespace tvn
