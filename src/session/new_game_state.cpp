#include "session/new_game_state.h"

#include <stdexcept>

namespace tvn {

void initialiseNewGameState(ChipRamImage&) {
    // The new-game state draws from the original random generator and prepares the race
    // participants; until those exist no image can be finished.
    throw std::logic_error(
        "initialiseNewGameState is missing: the random generator and race participants are "
        "not built yet");
}

}  // namespace tvn
