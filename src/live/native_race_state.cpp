/*
 * Copies the image and the track records of a race into one state, and passes stages on to the
 * callback if there is one.
 */
#include "live/native_race_state.h"

namespace tvn {

NativeRaceState::NativeRaceState(const ChipRamImage& source)
    : image(source),
      playerStepTables(readPlayerStepTables(source)),
      trackProgress(readTrackProgressData(source)),
      opponentTrack(readOpponentTrackData(source)),
      restartTrack(readRestartTrackData(source)) {}

void raiseStage(NativeRaceState& state, state::replay::ReplayPresentationStage stage,
                const RaceTimingEffects& effects) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (state.stageCallback) {
        state.stageCallback(stage, state.image, effects);
    }
}

}  // namespace tvn
